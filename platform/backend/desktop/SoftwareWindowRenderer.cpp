/*
 * Draws each frame with the compositor into the window surface's memory, or into a side buffer
 * that is then converted when the pixel layout differs. Draw limits the game area to the surface
 * and blackens what lies around it; Present shows the result, and ReadPixels reads the same
 * surface. The surface is asked for anew in each call and never stored, because SDL replaces it
 * when the window changes size.
 */
#include "platform/backend/desktop/SoftwareWindowRenderer.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Render {
namespace {

// The compositor writes 0xAARRGGBB words: 32-bit XRGB pixels have the same
// layout, their unused byte taking the alpha.
bool SameLayout(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Engine::Status SoftwareWindowRenderer::Ready() {
  if (Sdl::api.GetWindowSurface(window_)) return {};
  return Engine::Error{std::string("cannot draw in the window: ") + Sdl::api.GetError()};
}

SDL_Surface* SoftwareWindowRenderer::Surface() {
  SDL_Surface* s = Sdl::api.GetWindowSurface(window_);
  if (!s && !failed_) Engine::Log::Error(std::string("cannot make the window's picture: ") + Sdl::api.GetError());
  // Cleared on success, so of several failures in a row only the first is logged, and a later one
  // is logged again.
  failed_ = !s;
  return s;
}

void SoftwareWindowRenderer::FillBars(SDL_Surface* s, SDL_Rect area) {
  Uint32 black = Sdl::api.MapRGB(s->format, 0, 0, 0);
  int right = area.x + area.w, bottom = area.y + area.h;
  // The side bars are only as high as the game area, so no bars overlap. For an 800 by 600 surface
  // with the game at y 75 and 450 high, top and bottom are 75 high each, and the side bars have no
  // width and are skipped.
  const SDL_Rect bars[] = {{0, 0, s->w, area.y},
                           {0, bottom, s->w, s->h - bottom},
                           {0, area.y, area.x, area.h},
                           {right, area.y, s->w - right, area.h}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) Sdl::api.FillRect(s, &r, black);
}

void SoftwareWindowRenderer::Draw(const Engine::DrawList& list, SDL_Rect area) {
  SDL_Surface* s = Surface();
  if (!s) return;
  // The game area, kept inside the framebuffer.
  int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  SDL_Rect game{x0, y0, std::min(area.x + area.w, s->w) - x0, std::min(area.y + area.h, s->h) - y0};
  if (game.w <= 0 || game.h <= 0) {
    Sdl::api.FillRect(s, nullptr, Sdl::api.MapRGB(s->format, 0, 0, 0));
    return;
  }
  if (LeavesBars(game, s->w, s->h)) FillBars(s, game);
  if (SDL_MUSTLOCK(s) && Sdl::api.LockSurface(s) != 0) return;
  auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(game.y) * s->pitch;
  if (SameLayout(s)) {
    // The last value is the row length in pixels, while the pitch is in bytes: 3200 bytes make
    // 800.
    compositor_.Draw(list, Picture{reinterpret_cast<uint32_t*>(row) + game.x, game.w, game.h, s->pitch / 4});
  } else {
    // This buffer is packed, game.w pixels a row; the conversion then writes it at the game area's
    // place in the surface.
    converted_.resize(static_cast<size_t>(game.w) * game.h);
    compositor_.Draw(list, Picture{converted_.data(), game.w, game.h, game.w});
    Sdl::api.ConvertPixels(game.w, game.h, SDL_PIXELFORMAT_ARGB8888, converted_.data(), game.w * 4, s->format->format,
                           row + game.x * s->format->BytesPerPixel, s->pitch);
  }
  if (SDL_MUSTLOCK(s)) Sdl::api.UnlockSurface(s);
}

bool SoftwareWindowRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  SDL_Surface* s = Surface();
  if (!s || s->w <= 0 || s->h <= 0) return false;
  width = s->w;
  height = s->h;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  if (SDL_MUSTLOCK(s) && Sdl::api.LockSurface(s) != 0) return false;
  bool ok = Sdl::api.ConvertPixels(width, height, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                                   rgba.data(), width * 4) == 0;
  if (SDL_MUSTLOCK(s)) Sdl::api.UnlockSurface(s);
  return ok;
}

void SoftwareWindowRenderer::Present() {
  // Asks SDL directly instead of through Surface(), as OutputSize does, so a failure here is
  // neither logged nor remembered.
  if (Sdl::api.GetWindowSurface(window_)) Sdl::api.UpdateWindowSurface(window_);
}

bool SoftwareWindowRenderer::OutputSize(int& width, int& height) {
  SDL_Surface* s = Sdl::api.GetWindowSurface(window_);
  if (!s) return false;
  width = s->w;
  height = s->h;
  return true;
}

}  // namespace Render
