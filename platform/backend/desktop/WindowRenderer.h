#pragma once
// What draws the game into the window: the draw list into the game area of
// the window's SDL renderer, letterboxed in black. Two kinds:
//
//   Render::SdlRenderer           the SDL renderer draws every sprite (a GPU)
//   Render::SoftwareWindowRenderer the engine's own software renderer draws
//                                 the frame, SDL only shows it (no GPU)
//
//   std::unique_ptr<Render::WindowRenderer> r = ...;
//   list.Build();
//   r->Draw(list, SDL_Rect{x, y, w, h});      // the game area, target pixels
//   r->ReadPixels(rgba, w, h);                // before presenting
//   Sdl::api.RenderPresent(sdlRenderer);
//
// Neither owns the SDL_Renderer; destroy them before it.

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
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

protected:
  explicit WindowRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  // True when the area leaves part of the target to the black bars.
  bool LeavesBars(SDL_Rect area);

  SDL_Renderer* renderer_;
};

}  // namespace Render
