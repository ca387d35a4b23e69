/*
 * Moves a held tool with the pointer. A press measures the tool's pictures and records its home;
 * then each Update turns the pointer into a world position, passes it through ValidateInput and
 * keeps the result inside the camera's view before placing the tool. isDrag and isDrop gate this
 * path: moving needs the first set and the second clear.
 */
#include "gameplay/Draggable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/ZuVec3.h"
#include "gameplay/GameState.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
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
  // Once isDrop is set the release is ignored, so isDrag stays true and the collider turned off at
  // pick-up stays off unless a subclass restores them.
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
  transform()->SetPosition(Vesk::ZuVec3::set(InsidePicture(v), nan, nan, 0));
}

namespace {
// The largest half extent of the pictures of `o` and its active children.
void GrowToPictures(const Engine::SceneObject& o, Engine::Vector2 offset, Engine::Vector2& half) {
  if (auto* r = o.GetComponent<Engine::SpriteRenderer>(); r && r->sprite) {
    Engine::Vector2 s = r->sprite->worldSize();
    // Measured from the tool's own position, so a picture 2 wide placed at x = -1 needs a half
    // extent of 2.
    half.x = std::max(half.x, std::abs(offset.x) + s.x / 2);
    half.y = std::max(half.y, std::abs(offset.y) + s.y / 2);
  }
  for (Engine::SceneObject* c : o.ChildObjects())
    if (c->activeSelf()) GrowToPictures(*c, offset + c->transform()->localPosition.XY(), half);
}

float InsideRange(float v, float centre, float halfView, float halfTool) {
  float room = halfView - halfTool;
  // A tool that fills the view is centred, which also keeps the bounds of std::clamp in order.
  // With centre 0, half view 5 and half tool 1, v stays within -4 to 4.
  if (room <= 0) return centre;
  return std::clamp(v, centre - room, centre + room);
}
}  // namespace

Engine::Vector3 Draggable::InsidePicture(Engine::Vector3 v) const {
  Engine::Camera* cam = GameState::instance->Camera();
  if (!cam) return v;
  Engine::Vector3 c = cam->transform()->position();
  const float h = cam->orthographicSize, w = h * cam->aspect();
  return {InsideRange(v.x, c.x, w, halfSize_.x), InsideRange(v.y, c.y, h, halfSize_.y), v.z};
}

float Draggable::FlightStep(Engine::Vector3 start, const Engine::Transform& target, float speed, float t) {
  // The caller must pass the same start and the last returned t each frame; at speed 2 a flight
  // takes half a second.
  t += Engine::Time::deltaTime * speed;
  transform()->SetPosition(Engine::Vector3::Lerp(start, target.position(), t));
  transform()->SetRotation(Engine::Quaternion::Slerp(Engine::Quaternion::identity, target.rotation(), t));
  return t;
}

void Draggable::OnBeginDrag() {
  GameState::instance->HideTutorial();
  // Cleared first because GrowToPictures only ever enlarges it.
  halfSize_ = {};
  GrowToPictures(*sceneObject(), {}, halfSize_);
  // Zero stands for a home not yet set, so later pick-ups keep the first position.
  if (originPosition == Engine::Vector3::zero) originPosition = transform()->position();
  if (auto* c = GetComponent<Engine::Collider2D>()) c->SetEnabled(false);
}

void Draggable::OnDrop() {
  if (auto* c = GetComponent<Engine::Collider2D>()) c->SetEnabled(true);
}
