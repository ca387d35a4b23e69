#pragma once
// The window's renderer where there is no GPU (SDL's own software renderer,
// or OpenGL drawn on the processor): the engine's software renderer (the
// Compositor, the same that draws headless pictures) draws the whole frame
// straight into one streaming texture of the game area's size, and SDL only
// copies that texture into the window, pixel for pixel. Drawing every sprite
// through SDL costs several times more on the processor.
//
//   Render::SoftwareWindowRenderer r(sdlRenderer);   // a software SDL renderer
//   r.Draw(list, SDL_Rect{x, y, w, h});
//
// The texture takes the window's own pixel layout where it can (so the copy
// converts nothing), and is made again when the game area changes size.

#include "platform/backend/desktop/WindowRenderer.h"
#include "platform/render/Compositor.h"

namespace Render {

class SoftwareWindowRenderer : public WindowRenderer {
public:
  // `windowFormat`: the window's pixel format (SDL_GetWindowPixelFormat).
  SoftwareWindowRenderer(SDL_Renderer* renderer, Uint32 windowFormat);
  ~SoftwareWindowRenderer() override;

  void Draw(const Engine::DrawList& list, SDL_Rect area) override;

private:
  bool Fit(int width, int height);

  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool failed_ = false;  // said once that the texture could not be made
  Compositor compositor_;
};

}  // namespace Render
