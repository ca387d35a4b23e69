#pragma once
// What draws the game into the window: the draw list into the game area of
// the window, letterboxed in black. Two kinds:
//
//   Render::SdlRenderer            the window's SDL renderer draws every
//                                  sprite (a GPU)
//   Render::SoftwareWindowRenderer the engine's own software renderer draws
//                                  the frame into the window's framebuffer
//                                  (no GPU)
//
//   std::unique_ptr<Render::WindowRenderer> r = ...;
//   r->OutputSize(w, h);                       // the window's pixels
//   list.Build();
//   r->Draw(list, SDL_Rect{x, y, w, h});       // the game area, target pixels
//   r->ReadPixels(rgba, w, h);                 // before presenting
//   r->Present();
//
// An SdlRenderer does not own its SDL_Renderer; destroy it before that.

#include <cstdint>
#include <vector>

#include "platform/backend/desktop/SdlLibrary.h"
#include "platform/engine/DrawList.h"

namespace Render {

class WindowRenderer {
public:
  virtual ~WindowRenderer() = default;
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  virtual void Draw(const Engine::DrawList& list, SDL_Rect area) = 0;
  // The whole target's pixels as RGBA8 rows, top to bottom.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Shows what was drawn.
  virtual void Present() = 0;
  // The size of the target in pixels; false when it cannot be told.
  virtual bool OutputSize(int& width, int& height) = 0;

protected:
  WindowRenderer() = default;
  // True when the area leaves part of a target of that size to the black bars.
  static bool LeavesBars(SDL_Rect area, int outW, int outH) {
    return area.x > 0 || area.y > 0 || area.x + area.w < outW || area.y + area.h < outH;
  }
};

}  // namespace Render
