#pragma once
// How the window and the page hand their pointer to the engine's Input once
// a frame: the fingers that are down, else the mouse. The mouse's button is
// told as it goes down and up; a press and release between two frames is
// still seen as a press in one frame and a release in the next, and a
// release after the mouse moved since the last frame is seen one frame
// late, so the game has seen the point where the button was let go (a tool
// dragged quickly is dropped where it was let go, not a frame short of it).
//
//   PointerFeed pointer;
//   pointer.Press();  pointer.Release();      // from the left button's events
//   pointer.Feed(fingersDown, mouseOnScreen); // once a frame

#include <utility>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace Backends {

class PointerFeed {
public:
  void Press() {
    held_ = true;
    pressFed_ = releasePending_ = false;
  }
  void Release() {
    if (held_) releasePending_ = true;
  }
  bool held() const { return held_ && !releasePending_; }

  // `down`: the fingers down this frame, (finger id, screen point). With
  // none down now or the frame before, the mouse at `mouse` is fed instead.
  void Feed(const std::vector<std::pair<int, Engine::Vector2>>& down, Engine::Vector2 mouse) {
    // The release, once the game has seen the press and where the mouse is.
    if (releasePending_ && pressFed_ && (mouse.Exactly(lastMouse_) || fingersFed_ || !down.empty()))
      held_ = releasePending_ = false;
    if (!down.empty() || fingersFed_) {
      Engine::Input::FeedFingers(down);
      fingersFed_ = !down.empty();
    } else {
      Engine::Input::FeedMouse(mouse, held_);
    }
    pressFed_ = held_;
    lastMouse_ = mouse;
  }

private:
  bool held_ = false, pressFed_ = false, releasePending_ = false;
  Engine::Vector2 lastMouse_{};  // where the mouse was fed last
  bool fingersFed_ = false;  // the previous frame fed fingers
};

}  // namespace Backends
