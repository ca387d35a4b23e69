#pragma once
// How the window and the page hand their pointer to the engine's Input once
// a frame: the fingers that are down, else the mouse. The mouse's button is
// told as it goes down and up; a press and release between two frames is
// still seen as a press in one frame and a release in the next.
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
    if (!held_) return;
    // Released before the game saw the press: the press first.
    if (pressFed_) held_ = false;
    else releasePending_ = true;
  }
  bool held() const { return held_; }

  // `down`: the fingers down this frame, (finger id, screen point). With
  // none down now or the frame before, the mouse at `mouse` is fed instead.
  void Feed(const std::vector<std::pair<int, Engine::Vector2>>& down, Engine::Vector2 mouse) {
    if (!down.empty() || fingersFed_) {
      Engine::Input::FeedFingers(down);
      fingersFed_ = !down.empty();
    } else {
      Engine::Input::FeedMouse(mouse, held_);
    }
    pressFed_ = held_;
    if (releasePending_) held_ = releasePending_ = false;
  }

private:
  bool held_ = false, pressFed_ = false, releasePending_ = false;
  bool fingersFed_ = false;  // the previous frame fed fingers
};

}  // namespace Backends
