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

bool Spoon::Refused(Engine::Vector3 pos) const { return pos == transform()->position() || mixedTime == mixRequirement; }

Engine::Vector3 Spoon::ValidateInput(Engine::Vector3 pos) {
  if (Refused(pos)) return Engine::Vector3::NegativeInfinity();
  if (!spoonFx->isPlaying()) spoonFx->Play();
  mixedTime += Engine::Time::deltaTime;
  if (mixedTime >= mixRequirement) {
    mixedTime = mixRequirement;
    OnSpoonComplete();
  }
  return Vesk::ZuVec3::clamp(pos, min->position(), max->position());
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

void Spoon::SpoonSound() {
  GameState* gs = GameState::instance.Get();
  gs->soundFx->clip = gs->onSpoon;
  gs->soundFx->Play();
}

void Spoon::OnSpoonComplete() { GameState::instance->cup->NextStep(); }

void Spoon::OnSpoonThrow() { victoryFx->Play(); }

void Spoon::Dispose() { StartRoutine(DisposeSpoon()); }

Engine::Routine Spoon::DisposeSpoon() {
  float t = 0;
  Engine::Vector3 start = transform()->position();
  isDrop = true;
  spoonFx->Stop();
  GameState::instance->soundFx->Stop();
  while (t < 1) {
    t += Engine::Time::deltaTime * onThrowSpeed;
    transform()->SetPosition(Engine::Vector3::Lerp(start, throw_->position(), t));
    transform()->SetRotation(Engine::Quaternion::Slerp(Engine::Quaternion::identity, throw_->rotation(), t));
    co_await Engine::WaitForEndOfFrame();
  }
  OnSpoonThrow();
  sceneObject()->SetActive(false);
}
