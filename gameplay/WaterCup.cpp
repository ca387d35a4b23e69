#include "gameplay/WaterCup.h"

#include "gameplay/Cup.h"
#include "gameplay/GameState.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Time.h"

void WaterCup::Reflect(Engine::TypeBuilder<WaterCup>& t) {
  t.Field("drop", &WaterCup::drop);
  t.Field("throw", &WaterCup::throw_);
  t.Field("radius", &WaterCup::radius);
  t.Field("waterFallDelay", &WaterCup::waterFallDelay);
  t.Field("onDropSpeed", &WaterCup::onDropSpeed);
  t.Field("onThrowSpeed", &WaterCup::onThrowSpeed);
  t.Field("usingIncline", &WaterCup::usingIncline);
  t.Field("noIncline", &WaterCup::noIncline);
  t.Field("incline", &WaterCup::incline);
  t.Field("waterFall", &WaterCup::waterFall);
  t.Field("usingBoraxSound", &WaterCup::usingBoraxSound);
}

void WaterCup::Start() {
  if (usingIncline) {
    incline->SetActive(false);
    noIncline->SetActive(true);
  }
}

void WaterCup::OnBeginDrag() {
  Draggable::OnBeginDrag();
  GameState::instance->cup->WaterCupDrag(true);
}

void WaterCup::OnDrop() {
  Engine::Vector2 p = transform()->position().XY();
  if (Engine::Physics2D::OverlapCircle(p, radius, kPourTargetMask)) {
    isDrop = true;
    StartRoutine(DropWater());
    return;
  }
  OnWaterDrop();
  transform()->SetPosition(originPosition);
  Draggable::OnDrop();
}

void WaterCup::OnWaterDrop() { GameState::instance->cup->WaterCupDrag(false); }

void WaterCup::OnInclineShow() {
  if (usingIncline) {
    incline->SetActive(true);
    noIncline->SetActive(false);
  }
}

void WaterCup::OnWaterDropComplete() { GameState::instance->cup->NextStep(); }

void WaterCup::FallSound() {
  GameState* gs = GameState::instance.Get();
  gs->soundFx->clip = usingBoraxSound ? gs->onPowder : gs->addWater;
  gs->soundFx->Play();
}

void WaterCup::Dispose() { StartRoutine(DisposeWater()); }

Engine::Routine WaterCup::DropWater() {
  float t = 0;
  Engine::Vector3 start = transform()->position();
  while (t < 1) {
    t += Engine::Time::deltaTime * onDropSpeed;
    transform()->SetPosition(Engine::Vector3::Lerp(start, drop->position(), t));
    transform()->SetRotation(Engine::Quaternion::Slerp(Engine::Quaternion::identity, drop->rotation(), t));
    co_await Engine::WaitForEndOfFrame();
  }
  OnInclineShow();
  waterFall->Play();
  FallSound();
  co_await Engine::WaitForSeconds(waterFallDelay);
  OnWaterDropComplete();
}

Engine::Routine WaterCup::DisposeWater() {
  float t = 0;
  Engine::Vector3 start = transform()->position();
  GameState::instance->soundFx->Stop();
  while (t < 1) {
    t += Engine::Time::deltaTime * onThrowSpeed;
    transform()->SetPosition(Engine::Vector3::Lerp(start, throw_->position(), t));
    transform()->SetRotation(Engine::Quaternion::Slerp(Engine::Quaternion::identity, throw_->rotation(), t));
    co_await Engine::WaitForEndOfFrame();
  }
  sceneObject()->SetActive(false);
}
