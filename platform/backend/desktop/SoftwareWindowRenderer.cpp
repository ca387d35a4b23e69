#include "platform/backend/desktop/SoftwareWindowRenderer.h"

#include "platform/engine/Log.h"

namespace Render {

SoftwareWindowRenderer::SoftwareWindowRenderer(SDL_Renderer* renderer, Uint32 windowFormat) : WindowRenderer(renderer) {
  // The compositor writes 0xAARRGGBB words: a window of 32-bit XRGB pixels
  // has the same layout, its unused byte being the alpha.
  if (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888) format_ = windowFormat;
}

SoftwareWindowRenderer::~SoftwareWindowRenderer() {
  if (texture_) Sdl::api.DestroyTexture(texture_);
}

bool SoftwareWindowRenderer::Fit(int width, int height) {
  if (texture_ && width == width_ && height == height_) return true;
  if (texture_) Sdl::api.DestroyTexture(texture_);
  texture_ = Sdl::api.CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, width, height);
  width_ = height_ = 0;
  if (!texture_) {
    if (!failed_) Engine::Log::Error(std::string("cannot make the window's picture: ") + Sdl::api.GetError());
    failed_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  Sdl::api.SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void SoftwareWindowRenderer::Draw(const Engine::DrawList& list, SDL_Rect area) {
  Sdl::api.RenderSetClipRect(renderer_, nullptr);
  bool drawable = area.w > 0 && area.h > 0 && Fit(area.w, area.h);
  if (!drawable || LeavesBars(area)) {
    Sdl::api.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl::api.RenderClear(renderer_);
  }
  if (!drawable) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (Sdl::api.LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  compositor_.Draw(list, Picture{static_cast<uint32_t*>(pixels), width_, height_, pitch / 4});
  Sdl::api.UnlockTexture(texture_);
  Sdl::api.RenderCopy(renderer_, texture_, nullptr, &area);
}

}  // namespace Render
