/*
 * Handles a container that is dragged to the bowl, poured and later thrown away. OnDrop decides
 * between two ways: over the bowl DropWater flies, tilts and pours, then reports the step;
 * elsewhere the container goes home. Disposal is a separate flight, started from outside through
 * Dispose.
 */
#include "gameplay/WaterCup.h"

#include "gameplay/Cup.h"
#include "gameplay/GameState.h"
#include "platform/engine/Collider2D.h"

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
  // The two pose objects are touched only when usingIncline is set, so containers without a tilted
  // pose can leave them unassigned.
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
    // isDrop is set before the flight starts, and the return skips the homeward path along with
    // the base class's OnDrop.
    isDrop = true;
    StartRoutine(DropWater());
    return;
  }
  // The bowl is told that the drag has ended only on this path; a successful drop goes on to
  // OnWaterDropComplete instead.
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
  gs->PlaySoundFx(usingBoraxSound ? gs->onPowder : gs->addWater);
}

void WaterCup::Dispose() { StartRoutine(DisposeWater()); }

Engine::Routine WaterCup::DropWater() {
  Engine::Vector3 start = transform()->position();
  for (float t = 0; t < 1;) {
    t = FlightStep(start, *drop, onDropSpeed, t);
    co_await Engine::WaitForEndOfFrame();
  }
  OnInclineShow();
  waterFall->Play();
  FallSound();
  co_await Engine::WaitForSeconds(waterFallDelay);
  // The step is reported after the full pouring delay, so the bowl does not advance while the
  // stream is still starting.
  OnWaterDropComplete();
}

Engine::Routine WaterCup::DisposeWater() {
  Engine::Vector3 start = transform()->position();
  // Stopping the shared source cuts off a pouring sound that outlasts the delay.
  GameState::instance->soundFx->Stop();
  for (float t = 0; t < 1;) {
    t = FlightStep(start, *throw_, onThrowSpeed, t);
    co_await Engine::WaitForEndOfFrame();
  }
  sceneObject()->SetActive(false);
}
