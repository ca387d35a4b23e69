/*
 * Browser events update the finger and mouse state as they arrive, and Feed passes that state on
 * once a frame. Positions are stored in CSS pixels relative to the canvas, so the canvas offset
 * must be current when an event comes in. Conversion to game points waits for Feed, which uses
 * that frame's layout.
 */
#include "platform/backend/web/WebInput.h"

#include <emscripten/html5.h>


#include "platform/engine/Log.h"

namespace Backends {
namespace {

EM_BOOL TouchCallback(int type, const EmscriptenTouchEvent* e, void* self) {
  static_cast<WebInput*>(self)->OnTouch(type, *e);
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL MouseCallback(int type, const EmscriptenMouseEvent* e, void* self) {
  static_cast<WebInput*>(self)->OnMouse(type, *e);
  // Only the press is consumed. Moves and releases are heard on the whole window, where the page's
  // other elements still need their default handling.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL BlurCallback(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->OnBlur();
  return EM_FALSE;
}

}  // namespace

WebInput::~WebInput() {
  // The handlers hold a raw pointer to this object, so they must be gone before it is. Without a
  // Listen call there is nothing to remove.
  if (!target_) return;
  emscripten_set_touchstart_callback(target_, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target_, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target_, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target_, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target_, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool WebInput::Listen(const char* target) {
  // Only the pointer is kept and the destructor reads it again, so the caller's string must
  // outlive this object.
  target_ = target;
  bool ok = emscripten_set_touchstart_callback(target, this, EM_TRUE, TouchCallback) == EMSCRIPTEN_RESULT_SUCCESS;
  // The call stands before "&& ok" so that one failure does not skip the remaining registrations.
  ok = emscripten_set_touchmove_callback(target, this, EM_TRUE, TouchCallback) == EMSCRIPTEN_RESULT_SUCCESS && ok;
  ok = emscripten_set_touchend_callback(target, this, EM_TRUE, TouchCallback) == EMSCRIPTEN_RESULT_SUCCESS && ok;
  ok = emscripten_set_touchcancel_callback(target, this, EM_TRUE, TouchCallback) == EMSCRIPTEN_RESULT_SUCCESS && ok;
  ok = emscripten_set_mousedown_callback(target, this, EM_TRUE, MouseCallback) == EMSCRIPTEN_RESULT_SUCCESS && ok;
  // Moves and releases anywhere on the page: a drag may leave the canvas.
  ok = emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback) ==
           EMSCRIPTEN_RESULT_SUCCESS && ok;
  ok = emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback) ==
           EMSCRIPTEN_RESULT_SUCCESS && ok;
  ok = emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, BlurCallback) ==
           EMSCRIPTEN_RESULT_SUCCESS && ok;
  if (!ok) Engine::Log::Warning(std::string("web input: cannot listen to touches and the mouse on ") + target);
  return ok;
}

void WebInput::OnTouch(int type, const EmscriptenTouchEvent& e) {
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    // The event also lists fingers that are down but did not change.
    if (!t.isChanged) continue;
    double x = static_cast<double>(t.clientX) - left_, y = static_cast<double>(t.clientY) - top_;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      fingers_.Land(t.identifier, x, y);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
      fingers_.Cancel(t.identifier);
    } else {
      // A lift moves the finger first, so that it ends at the point where it left the screen.
      fingers_.Move(t.identifier, x, y);
      if (type == EMSCRIPTEN_EVENT_TOUCHEND) fingers_.Lift(t.identifier);
    }
  }
}

void WebInput::OnMouse(int type, const EmscriptenMouseEvent& e) {
  mouseX_ = static_cast<double>(e.clientX) - left_;
  mouseY_ = static_cast<double>(e.clientY) - top_;
  // The position above is updated whatever the button; only button 0 presses or releases.
  if (e.button != 0) return;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) pointer_.Press();
  else if (type == EMSCRIPTEN_EVENT_MOUSEUP) pointer_.Release();
}

// Once focus is lost the release may never arrive, so everything held is cancelled here.
void WebInput::OnBlur() {
  pointer_.Cancel();
  fingers_.CancelAll();
}

void WebInput::Feed(const PageLayout& layout) {
  pointer_.Feed(fingers_.Take([&](double x, double y) { return layout.ToScreen(x, y); }),
                layout.ToScreen(mouseX_, mouseY_));
}

}  // namespace Backends
