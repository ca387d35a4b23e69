#pragma once
// What a platform backend (headless, desktop window, web page) provides to
// the main loop. The loop is the engine's; a backend only answers these.
//
// A backend attaches itself to the engine state while it lives
// (Runtime::backend()), so callbacks from outside the loop can find it.

#include <string>

namespace Engine {

class Backend {
public:
  Backend();
  virtual ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Seconds the coming frame lasts: fixed headless, measured elsewhere.
  virtual float FrameDuration() = 0;
  // Feeds Input for this frame; may raise pause and quit notifications.
  virtual void PollInput() = 0;
  // Draws the frame (scene, then the frame's GUI labels) and plays audio.
  virtual void Present() = 0;
  // The user closed the window (or the run is over).
  virtual bool QuitRequested() = 0;
};

}  // namespace Engine
