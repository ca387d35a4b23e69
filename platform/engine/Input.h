#pragma once
// The pointer and the touch list, as the game reads them.
//
//   Vector3 p = Input::mousePosition();      // pixels, origin bottom left, z 0
//   if (Input::touchCount() >= 2) { Touch t0 = Input::GetTouch(0); ... }
//
// On a touch screen the pointer is the primary touch. Backends feed raw
// state once per frame (FeedMouse / FeedFingers); Input works out phases and
// movements.

#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

struct Screen {
  static inline int width = 540;
  static inline int height = 960;
};

class Input {
public:
  static Vector3 mousePosition() { return {pointer_.x, pointer_.y, 0}; }
  static bool GetMouseButton(int button) { return button == 0 && pointerHeld_; }
  static bool GetMouseButtonDown(int button) { return button == 0 && pointerDown_; }
  static bool GetMouseButtonUp(int button) { return button == 0 && pointerUp_; }
  static int touchCount() { return static_cast<int>(touches_.size()); }
  static Touch GetTouch(int index) { return touches_.at(static_cast<size_t>(index)); }
  static const std::vector<Touch>& touches() { return touches_; }

  // Backend side, once per frame before the pointer hooks. A frame with
  // fingers on the screen makes the primary touch the pointer.
  static void FeedMouse(Vector2 position, bool held);
  // Fingers currently down: (finger id, position). Fingers missing from the
  // list since the previous frame are reported once as ended.
  static void FeedFingers(const std::vector<std::pair<int, Vector2>>& down);

private:
  static void SetPointer(Vector2 position, bool held);
  static inline Vector2 pointer_{};
  static inline bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  static inline std::vector<Touch> touches_;
  static inline std::vector<std::pair<int, Vector2>> fingers_;
  static inline bool fingersActive_ = false;
};

}  // namespace Engine
