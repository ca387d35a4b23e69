#pragma once
// The window's renderer where there is no GPU (SDL's own software renderer,
// or OpenGL drawn on the processor): the engine's software renderer (the
// Compositor, the same that draws headless pictures) draws the whole frame
// straight into the window's framebuffer (SDL_GetWindowSurface: memory the
// X server shares), and presenting hands that to the display. No SDL
// renderer is involved: it would copy the picture once more, and drawing
// every sprite through SDL costs several times more on the processor.
//
//   Render::SoftwareWindowRenderer r(window);     // no SDL renderer on `window`
//   if (Engine::Status s = r.Ready(); !s) ...     // no framebuffer to draw in
//   r.Draw(list, SDL_Rect{x, y, w, h});
//   r.Present();
//
// A framebuffer of 32-bit XRGB or ARGB pixels is drawn into directly; one
// of any other layout gets the frame converted into it. The framebuffer is
// made again by SDL when the window changes size.

#include <vector>

#include "platform/backend/desktop/WindowRenderer.h"
#include "platform/base/Result.h"
#include "platform/render/Compositor.h"

namespace Render {

class SoftwareWindowRenderer : public WindowRenderer {
public:
  explicit SoftwareWindowRenderer(SDL_Window* window) : window_(window) {}

  // An error, with SDL's reason, when the window has no framebuffer.
  Engine::Status Ready();

  void Draw(const Engine::DrawList& list, SDL_Rect area) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void Present() override;
  bool OutputSize(int& width, int& height) override;

private:
  // The window's framebuffer, or null (said once).
  SDL_Surface* Surface();
  void FillBars(SDL_Surface* s, SDL_Rect area);

  SDL_Window* window_;
  bool failed_ = false;
  std::vector<uint32_t> converted_;  // the frame, for a framebuffer of another layout
  Compositor compositor_;
};

}  // namespace Render
