#pragma once
// What a finger does on the screen, frame by frame, for the autoplay player
// and input scripts: one pointer (pressed, moved, released) or several
// fingers at once. Feed() hands this frame's state to the engine's Input,
// or to `route` when one is set (a window test sends it through the
// window's own mouse and touch events instead).
//
// Positions are screen pixels (origin bottom left); ToScreen() converts a
// world point through the main camera, as a player's eye would.

#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace App {

class Gestures {
public:
  void Press(Engine::Vector2 screen);
  void MoveTo(Engine::Vector2 screen) { pointer_ = screen; }
  void Release() { held_ = false; }
  bool held() const { return held_; }
  Engine::Vector2 pointer() const { return pointer_; }

  // Fingers on the screen this frame, in the order they landed.
  void SetFingers(std::vector<std::pair<int, Engine::Vector2>> fingers) { fingers_ = std::move(fingers); }
  void LiftFingers() { fingers_.clear(); }
  bool fingersDown() const { return !fingers_.empty(); }

  void Feed();

  // Another way into the game for what Feed() hands on.
  struct Route {
    virtual ~Route() = default;
    virtual void Pointer(Engine::Vector2 screen, bool held) = 0;
    // Every finger down this frame; an empty list lifts them all.
    virtual void Fingers(const std::vector<std::pair<int, Engine::Vector2>>& fingers) = 0;
  };
  static inline Route* route = nullptr;

  static Engine::Vector2 ToScreen(Engine::Vector3 world);

private:
  Engine::Vector2 pointer_{};
  bool held_ = false;
  bool fingersWere_ = false;
  std::vector<std::pair<int, Engine::Vector2>> fingers_;
};

}  // namespace App
