/*
 * Runs the second bowl's sequence: its steps put away used tools and start timed routines that
 * reveal the next one. The bowl's collider is on for the two bottle phases and off for the two
 * stirring phases, and one spoon object serves both stirs.
 */
#include "gameplay/Brass.h"

#include "framework/Audio.h"
#include "gameplay/ColorBottle.h"
#include "gameplay/ColorSpoon.h"
#include "gameplay/Dragger.h"
#include "gameplay/GameState.h"
#include "platform/engine/SceneObject.h"

void Brass::Reflect(Engine::TypeBuilder<Brass>& t) {
  t.Field("bg", &Brass::bg);
  t.Method("ShowColorBottle", &Brass::ShowColorBottle);
  t.Method("ShowColorSpoon", &Brass::ShowColorSpoon);
  t.Method("DisposeSpoon", &Brass::DisposeSpoon);
  t.Method("ResetSpoon", &Brass::ResetSpoon);
  t.Method("ShowColorRainBowSpoon", &Brass::ShowColorRainBowSpoon);
  t.Method("ShowSlime", &Brass::ShowSlime);
}

void Brass::OnEnable() { bg->SetActive(true); }

void Brass::ShowColorBottle() {
  Collider2D()->SetEnabled(true);
  GameState::instance->colorBottle->sceneObject()->SetActive(true);
}

void Brass::ShowColorSpoon(float t) {
  Collider2D()->SetEnabled(false);
  GameState::instance->colorBottle->Dispose();
  StartRoutine(WaitingForObject(t, Engine::Ref<Draggable>(GameState::instance->colorSpoon)));
}

void Brass::DisposeSpoon(float t) {
  GameState::instance->colorSpoon->Dispose();
  Collider2D()->SetEnabled(true);
  GameState::instance->StartRoutine(WaitingForObject(t, Engine::Ref<Draggable>(GameState::instance->colorBottleRainBow)));
}

// The same spoon stirs twice, so its time must go back to zero before the second stir, or the
// first would count toward it.
void Brass::ResetSpoon() { GameState::instance->colorSpoon->mixedTime = 0; }

void Brass::ShowColorRainBowSpoon(float t) {
  Collider2D()->SetEnabled(false);
  GameState::instance->colorBottleRainBow->Dispose();
  StartRoutine(WaitingForObject(t, Engine::Ref<Draggable>(GameState::instance->colorSpoon)));
}

void Brass::ShowSlime(float t) {
  GameState::instance->colorSpoon->Dispose();
  GameState::instance->colorSpoon->victoryFx->Play();
  // Hosted by GameState because the routine hides this bowl halfway, and a routine ends when its
  // host is no longer active.
  GameState::instance->StartRoutine(WaitingForSlime(t));
}

Engine::Routine Brass::WaitingForSlime(float t) {
  return WaitingForStage(
      t, [] { return GameState::instance->dragger->tutorialId; },
      [] { return GameState::instance->dragger->sceneObject(); });
}
