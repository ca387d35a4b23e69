#pragma once
// Touch and mouse input from the page, handed to the engine's Input once a
// frame.
//
//   WebInput input;
//   input.Listen("#canvas");        // registers the page's event handlers
//   input.Feed(layout);             // each frame, before the pointer hooks
//
// Fingers get small ids in the order they land (the browser's identifiers
// can be anything); the first one down is the pointer, as on a phone. The
// mouse is the pointer when no finger is down; its release is seen even
// outside the canvas. A press and release (or a tap) between two frames is
// still seen as a press in one frame and a release in the next; a finger
// that moved and was lifted between two frames is seen at its last point
// for one more frame, so a quick drag drops its tool where it was let go. Touches are
// kept from the browser's default handling (scrolling, zooming, emulated
// mouse events).
//
// A mouse drag that begins on the slime (on no tool) and moves sideways
// stretches it as two fingers would (PointerFeed.h). A touch the browser
// cancels, and whatever is held when the window loses the focus, ends as a
// miss: the tool goes home instead of being dropped where it was.

#include "platform/backend/Fingers.h"
#include "platform/backend/PointerFeed.h"
#include "platform/backend/web/PageLayout.h"

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;

namespace Backends {

class WebInput {
public:
  WebInput() = default;
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;
  ~WebInput();

  bool Listen(const char* canvasSelector);
  void Feed(const PageLayout& layout);
  // The canvas's offset on the page, to turn page points into canvas points.
  void SetCanvasOffset(double left, double top) {
    left_ = left;
    top_ = top;
  }

  // Event handlers (public for the C callbacks).
  void OnTouch(int type, const EmscriptenTouchEvent& e);
  void OnMouse(int type, const EmscriptenMouseEvent& e);
  void OnBlur();

private:
  Fingers fingers_{2};  // in CSS pixels on the canvas; 0 and 1 are the mouse's (PointerFeed)
  double mouseX_ = 0, mouseY_ = 0;
  PointerFeed pointer_;
  double left_ = 0, top_ = 0;
  const char* target_ = nullptr;
};

}  // namespace Backends
