#pragma once
// The web backend: the page's canvas (filling the page, the game 9:16 in
// it), touch and mouse input, Web Audio from the first touch on, and the
// page's life cycle. The browser owns the main loop: the web program hands
// one frame at a time to emscripten_set_main_loop, which calls
//
//   Runtime::Frame(&backend);
//   backend.AfterFrame();            // writes changed saved data to IndexedDB
//
// Hiding the page (another tab, the phone's home button) or turning a phone
// to landscape raises Application::NotifyPause(true), stops the frames,
// suspends Web Audio and writes the saved data at once; showing it again (or
// turning back) raises NotifyPause(false) and the game goes on where it was;
// a scene load under way in parts is finished before either. Leaving the page for good (closing it,
// or navigating away without the browser keeping it) raises
// Application::NotifyQuit as well, so that what is saved on quit is saved.
// Frame durations are measured, at most 0.1 s (a stall, or a hidden page,
// never becomes a longer step).

#include <memory>
#include <string>

#include "platform/backend/web/CanvasRenderer.h"
#include "platform/backend/web/PageLayout.h"
#include "platform/backend/web/WebAudioOutput.h"
#include "platform/backend/web/WebInput.h"
#include "platform/engine/Backend.h"
#include "platform/engine/DrawList.h"

namespace Backends {

class WebBackend : public Engine::Backend {
public:
  // The canvas is the page element matching `canvasSelector`. With
  // `pageInput` false the page's touches and clicks are ignored (autoplay
  // drives the game); they still start the sound.
  WebBackend(const char* canvasSelector, bool pageInput);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  float FrameDuration() override;
  void PollInput() override;
  void Present() override;
  bool QuitRequested() override { return false; }

  void AfterFrame();
  // Draws the scene as it stands, before its first frame, and nothing else
  // (no step, no sound): the page's one-off drawing work (the canvases sized,
  // the backgrounds' canvas, tinted copies, the pictures' first draws) then
  // has a task of its own instead of weighing on the first frame. Returns
  // false when a picture was not drawn yet: the page calls slime_web_ready(3)
  // once it is.
  bool DrawAhead();
  // The first part of DrawAhead, in a task before it: the backgrounds' canvas.
  void DrawBackdropAhead();
  // Draws the last frame again on the whole canvas, as if nothing had been
  // on it (the frames draw only what changed; this shows that it is the same).
  void RedrawWhole();
  // The page was hidden (true) or shown again (false); `leaving`: for good.
  void PageHidden(bool hidden, bool leaving = false);

  const PageLayout& layout() const { return layout_; }
  // A game screen point (origin bottom left) as a point on the page, in CSS
  // pixels from the page's top left corner (where a finger would touch it).
  Engine::Vector2 ToPage(Engine::Vector2 screen) const;
  // The backend of the running page, if any (for the page's callbacks).
  static WebBackend* current();

private:
  void UpdateLayout();

  std::string canvas_;
  bool pageInput_;
  PageLayout layout_;
  WebInput input_;
  CanvasRenderer renderer_;
  WebAudioOutput audio_;
  Engine::DrawList list_;
  double pageLeft_ = 0, pageTop_ = 0;  // the canvas's top left corner on the page
  double lastFrame_ = 0;
  bool hidden_ = false;
};

}  // namespace Backends
