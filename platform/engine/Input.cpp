#include "platform/engine/Input.h"

#include <algorithm>

namespace Engine {

void Input::SetPointer(Vector2 position, bool held) {
  pointer_ = position;
  pointerDown_ = held && !pointerHeld_;
  pointerUp_ = !held && pointerHeld_;
  pointerHeld_ = held;
}

void Input::FeedMouse(Vector2 position, bool held) {
  if (fingersActive_) return;  // the touch screen owns the pointer this frame
  touches_.clear();            // lifted fingers were reported as ended last frame
  SetPointer(position, held);
}

void Input::FeedFingers(const std::vector<std::pair<int, Vector2>>& down) {
  std::vector<Touch> next;
  // Fingers still down or new, in the order they first landed.
  for (auto& [id, prevPos] : fingers_) {
    auto it = std::find_if(down.begin(), down.end(), [id = id](auto& f) { return f.first == id; });
    Touch t;
    t.fingerId = id;
    if (it == down.end()) {
      t.position = prevPos;
      t.deltaPosition = {};
      t.phase = TouchPhase::Ended;
    } else {
      t.position = it->second;
      t.deltaPosition = it->second - prevPos;
      t.phase = t.deltaPosition.Exactly({0, 0}) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    next.push_back(t);
  }
  for (auto& [id, pos] : down) {
    bool known = std::any_of(fingers_.begin(), fingers_.end(), [id = id](auto& f) { return f.first == id; });
    if (!known) next.push_back({id, pos, {}, TouchPhase::Began});
  }
  touches_ = std::move(next);
  fingers_.clear();
  for (auto& t : touches_)
    if (t.phase != TouchPhase::Ended) fingers_.push_back({t.fingerId, t.position});
  if (!touches_.empty() || fingersActive_) {
    const Touch* primary = touches_.empty() ? nullptr : &touches_.front();
    bool held = primary && primary->phase != TouchPhase::Ended;
    SetPointer(primary ? primary->position : pointer_, held);
  }
  fingersActive_ = !fingers_.empty();
}

}  // namespace Engine
