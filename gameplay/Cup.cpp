/*
 * Drives the first bowl's steps and supplies the timed routines that the second bowl shares. A
 * step typically sends away the used tool and starts a routine that waits, reveals the next object
 * and schedules its tutorial hint. Changing bowls takes a longer routine that also plays the
 * success sound, shows the flash and hides the current bowl. Tools, bowls and the hint delay are
 * reached through GameState::instance, which must be set before a step runs.
 */
#include "gameplay/Cup.h"

#include "framework/Audio.h"
#include "gameplay/Brass.h"
#include "gameplay/ColorBottle.h"
#include "gameplay/GameState.h"
#include "gameplay/Spoon.h"
#include "gameplay/WaterCup.h"
#include "platform/engine/SceneObject.h"

void Cup::Reflect(Engine::TypeBuilder<Cup>& t) {
  t.Method("ShowWaterCup", &Cup::ShowWaterCup);
  t.Method("ShowBorax", &Cup::ShowBorax);
  t.Method("ShowSpon", &Cup::ShowSpon);
  t.Method("ShowBrass", &Cup::ShowBrass);
}

Engine::Collider2D* Cup::Collider2D() {
  // Looked up on first use and kept until OnDestroy clears it.
  if (_Collider2D.IsNull()) _Collider2D = Engine::Ref<Engine::Collider2D>(GetComponent<Engine::Collider2D>());
  return _Collider2D.Get();
}

Engine::Animator* Cup::Animator() {
  if (_Animator.IsNull()) _Animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  return _Animator.Get();
}

void Cup::OnDestroy() {
  _Collider2D = nullptr;
  _Animator = nullptr;
}

void Cup::NextStep() {
  Animator()->SetTrigger("Next");
  GameState::instance->isTutorialSkipped = false;
}

void Cup::WaterCupDrag(bool isDrag) { Animator()->SetBool("Hover", isDrag); }

Engine::Routine Cup::DelayCall(std::function<void()> a) {
  co_await Engine::WaitForSeconds(GameState::instance->tutorialDelay);
  if (a) a();
}

Engine::Routine Cup::WaitingForObject(float t, Engine::Ref<Draggable> obj) {
  co_await Engine::WaitForSeconds(t);
  obj->sceneObject()->SetActive(true);
  // Started on GameState so the hint's wait does not depend on this bowl staying active.
  GameState::instance->StartRoutine(DelayCall([obj] { GameState::instance->ShowTutorial(obj->tutorialId); }));
}

Engine::Routine Cup::WaitingForStage(float t, std::function<int()> nextHint,
                                     std::function<Engine::SceneObject*()> nextStage) {
  Vesk::Audio::Play(Vesk::AudioList::Success, false);
  co_await Engine::WaitForSeconds(t);
  GameState::instance->flash->SetActive(true);
  // Hiding the bowl would end a routine hosted on it, so the second wait and the reveal need
  // GameState as host. With t = 2 the flash shows at 2 seconds and the next stage at 4.
  sceneObject()->SetActive(false);
  co_await Engine::WaitForSeconds(t);
  GameState::instance->StartRoutine(DelayCall([nextHint] { GameState::instance->ShowTutorial(nextHint()); }));
  nextStage()->SetActive(true);
}

Engine::Routine Cup::WaitingForBrass(float t) {
  return WaitingForStage(
      t, [] { return GameState::instance->colorBottle->tutorialId; },
      [] { return GameState::instance->brass->sceneObject(); });
}

void Cup::ShowWaterCup() {
  // Sets the animator trigger itself, which the later steps leave to the tools' reports.
  NextStep();
  StartRoutine(WaitingForObject(0, Engine::Ref<Draggable>(GameState::instance->water)));
}

void Cup::ShowBorax(float delay) {
  GameState::instance->water->Dispose();
  StartRoutine(WaitingForObject(delay, Engine::Ref<Draggable>(GameState::instance->borax)));
}

void Cup::ShowSpon(float delay) {
  GameState::instance->borax->Dispose();
  GameState::instance->cup->Collider2D()->SetEnabled(false);
  StartRoutine(WaitingForObject(delay, Engine::Ref<Draggable>(GameState::instance->spoon)));
}

void Cup::ShowBrass(float t) {
  GameState::instance->spoon->Dispose();
  GameState::instance->StartRoutine(WaitingForBrass(t));
}
