/*
 * Gathers stirring time while the spoon is dragged and flies the spoon away when it is disposed
 * of. ValidateInput drives the stirring: each accepted move keeps the effect running, calls Mix
 * and returns a position inside the limits. The virtual hooks let a derived spoon change the
 * sound, the completion and the farewell effect without touching this flow.
 */
#include "gameplay/Spoon.h"

#include "framework/ZuVec3.h"
#include "gameplay/Cup.h"
#include "gameplay/GameState.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void Spoon::Reflect(Engine::TypeBuilder<Spoon>& t) {
  t.Field("min", &Spoon::min);
  t.Field("max", &Spoon::max);
  t.Field("throw", &Spoon::throw_);
  t.Field("spoonFx", &Spoon::spoonFx);
  t.Field("victoryFx", &Spoon::victoryFx);
  t.Field("mixRequirement", &Spoon::mixRequirement);
  t.Field("onThrowSpeed", &Spoon::onThrowSpeed);
  t.Field("mixedTime", &Spoon::mixedTime);
}

// Exact comparison works because Mix stores mixRequirement itself at the end. A requirement of 0
// equals the initial mixedTime, so moves are refused from the outset.
bool Spoon::Refused(Engine::Vector3 pos) const { return pos == transform()->position() || mixedTime == mixRequirement; }

Engine::Vector3 Spoon::ValidateInput(Engine::Vector3 pos) {
  // Negative infinity is the answer that marks a refused move.
  if (Refused(pos)) return Engine::Vector3::NegativeInfinity();
  if (!spoonFx->isPlaying()) spoonFx->Play();
  Mix();
  return Vesk::ZuVec3::clamp(pos, min->position(), max->position());
}

void Spoon::Mix() {
  mixedTime += Engine::Time::deltaTime;
  if (mixedTime >= mixRequirement) {
    // With a requirement of 1, a sum of 1.006 is cut to 1, which Refused then recognizes, so
    // completion is reported once.
    mixedTime = mixRequirement;
    OnSpoonComplete();
  }
}

void Spoon::OnBeginDrag() {
  Draggable::OnBeginDrag();
  SpoonSound();
  spoonFx->Play();
}

void Spoon::OnPause() {
  spoonFx->Stop();
  GameState::instance->soundFx->Stop();
}

void Spoon::OnDrop() {
  Draggable::OnDrop();
  spoonFx->Stop();
  GameState::instance->soundFx->Stop();
}

void Spoon::SpoonSound() { GameState::instance->PlaySoundFx(GameState::instance->onSpoon); }

void Spoon::OnSpoonComplete() { GameState::instance->cup->NextStep(); }

void Spoon::OnSpoonThrow() { victoryFx->Play(); }

void Spoon::Dispose() { StartRoutine(DisposeSpoon()); }

Engine::Routine Spoon::DisposeSpoon() {
  Engine::Vector3 start = transform()->position();
  isDrop = true;
  spoonFx->Stop();
  GameState::instance->soundFx->Stop();
  for (float t = 0; t < 1;) {
    // FlightStep returns the advanced t, which is why the loop header has no increment.
    t = FlightStep(start, *throw_, onThrowSpeed, t);
    co_await Engine::WaitForEndOfFrame();
  }
  OnSpoonThrow();
  sceneObject()->SetActive(false);
}
