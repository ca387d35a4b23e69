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

struct ScreenState {
  int width = 540;
  int height = 960;
};

// The game's screen in pixels; names for the engine state's screen.
struct Screen {
  static int& width;
  static int& height;
};

// A finger on the touch screen as a backend reports it.
struct Finger {
  int id = 0;
  Vector2 position;
};

// What Input has worked out from the backend's feed so far.
struct InputState {
  Vector2 pointer{};
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  std::vector<Touch> touches;
  std::vector<Finger> fingers;  // fingers down after the last feed, in landing order
  bool fingersActive = false;
};

class Input {
public:
  static Vector3 mousePosition() { return {state_.pointer.x, state_.pointer.y, 0}; }
  static bool GetMouseButton(int button) { return button == 0 && state_.pointerHeld; }
  static bool GetMouseButtonDown(int button) { return button == 0 && state_.pointerDown; }
  static bool GetMouseButtonUp(int button) { return button == 0 && state_.pointerUp; }
  static int touchCount() { return static_cast<int>(state_.touches.size()); }
  static Touch GetTouch(int index) { return state_.touches.at(static_cast<size_t>(index)); }
  static const std::vector<Touch>& touches() { return state_.touches; }

  // Backend side, once per frame before the pointer hooks. A frame with
  // fingers on the screen makes the primary touch the pointer.
  static void FeedMouse(Vector2 position, bool held);
  // Fingers currently down: (finger id, position). Fingers missing from the
  // list since the previous frame are reported once as ended.
  static void FeedFingers(const std::vector<std::pair<int, Vector2>>& down);

private:
  static void SetPointer(Vector2 position, bool held);
  static InputState& state_;  // the engine state's input
};

}  // namespace Engine
