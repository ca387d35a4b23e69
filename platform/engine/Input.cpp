/*
 * Turns a backend's raw pointer and finger positions into presses, releases and touch phases by
 * comparing each feed with the state left by the one before.
 */
#include "platform/engine/Input.h"

#include <algorithm>

namespace Engine {

void Input::SetPointer(Vector2 position, bool held) {
  InputState& s = state_;
  s.pointer = position;
  // Both edges compare with the old pointerHeld, so it must be overwritten last. Each edge lasts
  // for one feed.
  s.pointerDown = held && !s.pointerHeld;
  s.pointerUp = !held && s.pointerHeld;
  s.pointerHeld = held;
}

void Input::FeedMouse(Vector2 position, bool held) {
  if (state_.fingersActive) return;  // the touch screen owns the pointer this frame
  state_.touches.clear();            // lifted fingers were reported as ended last frame
  SetPointer(position, held);
}

void Input::FeedFingers(const std::vector<std::pair<int, Vector2>>& down) {
  InputState& s = state_;
  std::vector<Touch> next;
  // Fingers still down or new, in the order they first landed.
  for (const Finger& f : s.fingers) {
    auto it = std::find_if(down.begin(), down.end(), [id = f.id](auto& d) { return d.first == id; });
    Touch t;
    t.fingerId = f.id;
    // A lifted finger has no new position, so it ends where it was last seen.
    if (it == down.end()) {
      t.position = f.position;
      t.deltaPosition = {};
      t.phase = TouchPhase::Ended;
    } else {
      t.position = it->second;
      t.deltaPosition = it->second - f.position;
      t.phase = t.deltaPosition.Exactly({0, 0}) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    next.push_back(t);
  }
  for (auto& [id, pos] : down) {
    bool known = std::any_of(s.fingers.begin(), s.fingers.end(), [id = id](const Finger& f) { return f.id == id; });
    if (!known) next.push_back({id, pos, {}, TouchPhase::Began});
  }
  s.touches = std::move(next);
  // Ended touches are left out here, which is why they are reported only once.
  s.fingers.clear();
  for (auto& t : s.touches)
    if (t.phase != TouchPhase::Ended) s.fingers.push_back({t.fingerId, t.position});
  if (!s.touches.empty() || s.fingersActive) {
    // The longest-held finger leads. If it lifts while a second stays down, the pointer is
    // released in this feed and pressed again at the second finger in the next.
    const Touch* primary = s.touches.empty() ? nullptr : &s.touches.front();
    bool held = primary && primary->phase != TouchPhase::Ended;
    SetPointer(primary ? primary->position : s.pointer, held);
  }
  s.fingersActive = !s.fingers.empty();
}

}  // namespace Engine
