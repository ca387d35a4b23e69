/*
 * Reads the renderer's whole output back through SDL and tests whether an area leaves part of that
 * output uncovered.
 */
#include "platform/backend/desktop/WindowRenderer.h"

namespace Render {

bool WindowRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (Sdl::api.GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  // Rows are packed without padding, matching the pitch of width * 4 below.
  rgba.resize(static_cast<size_t>(width) * height * 4);
  return Sdl::api.RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool WindowRenderer::LeavesBars(SDL_Rect area) {
  int outW = 0, outH = 0;
  Sdl::api.GetRendererOutputSize(renderer_, &outW, &outH);
  return area.x > 0 || area.y > 0 || area.x + area.w < outW || area.y + area.h < outH;
}

}  // namespace Render
