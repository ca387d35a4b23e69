#include "gameplay/Draggable.h"

#include <limits>

#include "framework/ZuVec3.h"
#include "gameplay/GameState.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void Draggable::Reflect(Engine::TypeBuilder<Draggable>& t) {
  t.Field("tutorialId", &Draggable::tutorialId);
  t.Field("originPosition", &Draggable::originPosition);
  t.Field("isDrop", &Draggable::isDrop);
  t.Field("isDrag", &Draggable::isDrag);
}

void Draggable::OnPointerDown() {
  if (isDrop) return;
  isDrag = true;
  OnBeginDrag();
}

void Draggable::OnPointerUp() {
  if (isDrop) return;
  isDrag = false;
  OnDrop();
}

void Draggable::Update() {
  if (!isDrag || isDrop) return;
  Engine::Vector3 screen = Engine::Input::mousePosition();
  screen.z = 0;
  Engine::Vector3 world = GameState::instance->Camera()->ScreenToWorldPoint(screen);
  Engine::Vector3 v = ValidateInput(world);
  const float lowest = -std::numeric_limits<float>::max();
  if (v.z <= lowest || v.x <= lowest || v.y <= lowest) {
    OnPause();
    return;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  transform()->SetPosition(Vesk::ZuVec3::set(v, nan, nan, 0));
}

float Draggable::FlightStep(Engine::Vector3 start, const Engine::Transform& target, float speed, float t) {
  t += Engine::Time::deltaTime * speed;
  transform()->SetPosition(Engine::Vector3::Lerp(start, target.position(), t));
  transform()->SetRotation(Engine::Quaternion::Slerp(Engine::Quaternion::identity, target.rotation(), t));
  return t;
}

void Draggable::OnBeginDrag() {
  GameState::instance->HideTutorial();
  if (originPosition == Engine::Vector3::zero) originPosition = transform()->position();
  if (auto* c = GetComponent<Engine::Collider2D>()) c->SetEnabled(false);
}

void Draggable::OnDrop() {
  if (auto* c = GetComponent<Engine::Collider2D>()) c->SetEnabled(true);
}
