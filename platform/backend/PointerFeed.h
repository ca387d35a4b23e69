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
//   pointer.Cancel();                         // the system took the press away
//   pointer.SetMirror(keyOrRightButtonHeld);  // the window's S key and right button
//   pointer.Feed(fingersDown, mouseOnScreen); // once a frame
//
// Stretching with a mouse alone: a left-button drag that the game gave to
// no object (it began on the slime, not on a tool) and that moves sideways
// becomes two fingers until the button is let go: finger 0 is the mouse,
// finger 1 its mirror image about the vertical centre line of the game,
// where the slime stands. Holding the mirror on (SetMirror) does the same
// at once, whatever the button. Real fingers on the screen always win.
//
// A cancelled press ends as a miss: the pointer is brought back to where the
// game saw it pressed and released there once the game has seen it there,
// so a tool goes home instead of being dropped where it was (Fingers does
// the same for a cancelled finger).

#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"

namespace Backends {

class PointerFeed {
public:
  // How far (screen points) a drag must go, more sideways than up or down,
  // before it stretches.
  static constexpr float kSideways = 6;
  // The ids of the two fingers the mouse makes (real fingers get others).
  static constexpr int kMouseFinger = 0, kMirrorFinger = 1;

  void Press() {
    held_ = true;
    pressFed_ = releasePending_ = cancelled_ = stretching_ = false;
  }
  void Release() {
    if (held_) releasePending_ = true;
  }
  void Cancel() {
    if (!held_) return;
    if (!pressFed_) {  // the game never saw it: it never happened
      held_ = releasePending_ = false;
      return;
    }
    releasePending_ = cancelled_ = true;
  }
  void SetMirror(bool on) { mirrorHeld_ = on; }
  bool held() const { return held_ && !releasePending_; }
  // The mouse is two fingers this frame (a mirrored stretch).
  bool mirrored() const { return fingersFromMouse_; }

  // `down`: the fingers down this frame, (finger id, screen point). With
  // none down now or the frame before, the mouse at `mouse` is fed instead,
  // or the mouse and its mirror as two fingers.
  void Feed(std::vector<std::pair<int, Engine::Vector2>> down, Engine::Vector2 mouse) {
    const Engine::Vector2 at = cancelled_ ? pressAt_ : mouse;
    // The release, once the game has seen the press and where the mouse is.
    if (releasePending_ && pressFed_ && (at.Exactly(lastMouse_) || fingersFed_ || !down.empty()))
      held_ = releasePending_ = cancelled_ = stretching_ = false;
    if (held_ && pressFed_ && !releasePending_ && !stretching_ && down.empty() && Sideways(at - pressAt_) &&
        !Engine::Runtime::pressedObject())
      stretching_ = true;
    fingersFromMouse_ = down.empty() && (mirrorHeld_ || stretching_);
    if (fingersFromMouse_) {
      down.push_back({kMouseFinger, at});
      down.push_back({kMirrorFinger, {static_cast<float>(Engine::Screen::width) - at.x, at.y}});
    }
    if (!down.empty() || fingersFed_) {
      Engine::Input::FeedFingers(down);
      fingersFed_ = !down.empty();
    } else {
      Engine::Input::FeedMouse(at, held_);
    }
    if (held_ && !pressFed_) pressAt_ = at;
    pressFed_ = held_;
    lastMouse_ = at;
  }

private:
  static bool Sideways(Engine::Vector2 d) { return std::abs(d.x) >= kSideways && std::abs(d.x) > std::abs(d.y); }

  bool held_ = false, pressFed_ = false, releasePending_ = false, cancelled_ = false;
  bool mirrorHeld_ = false, stretching_ = false, fingersFromMouse_ = false;
  Engine::Vector2 pressAt_{};    // where the game saw the press
  Engine::Vector2 lastMouse_{};  // where the mouse was fed last
  bool fingersFed_ = false;      // the previous frame fed fingers
};

}  // namespace Backends
