/*
 * Keeps the state of one pointer and a list of fingers, and passes it on once per Feed, to `route`
 * if set, else to Engine::Input.
 */
#include "app/Gestures.h"

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"

namespace App {
namespace {
[[maybe_unused]] const bool forgettable = Engine::ProcessStatics::OnReset([] { Gestures::route = nullptr; });
}  // namespace

void Gestures::Press(Engine::Vector2 screen) {
  pointer_ = screen;
  held_ = true;
}

void Gestures::Feed() {
  // fingersWere_ grants one more finger feed after the last finger lifts, so the empty list is
  // delivered before pointer feeding resumes.
  if (!fingers_.empty() || fingersWere_) {
    if (route) route->Fingers(fingers_);
    else Engine::Input::FeedFingers(fingers_);
    fingersWere_ = !fingers_.empty();
    return;
  }
  if (route) route->Pointer(pointer_, held_);
  else Engine::Input::FeedMouse(pointer_, held_);
}

Engine::Vector2 Gestures::ToScreen(Engine::Vector3 world) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return {0, 0};
  Engine::Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace App
