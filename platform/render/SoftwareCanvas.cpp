/*
 * Owns an ARGB picture that the compositor draws into and hands it out as RGBA8 bytes. Draw only
 * marks the RGBA copy as stale; Pixels converts when asked, and SavePng goes through it, while At
 * reads the ARGB pixels directly.
 */
#include "platform/render/SoftwareCanvas.h"

#include "platform/render/Png.h"

namespace Render {

Engine::Result<std::unique_ptr<SoftwareCanvas>> SoftwareCanvas::Create(int width, int height) {
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return Engine::Error{"a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels cannot be drawn"};
  std::unique_ptr<SoftwareCanvas> c(new SoftwareCanvas());
  c->width_ = width;
  c->height_ = height;
  c->argb_.assign(static_cast<size_t>(width) * height, 0xff000000u);
  // picture_ points into argb_, so argb_ must not be resized after this.
  c->picture_ = Picture{c->argb_.data(), width, height, width};
  return c;
}

void SoftwareCanvas::Draw(const Engine::DrawList& list) {
  compositor_.Draw(list, picture_);
  fresh_ = false;
}

// Repeated calls without a Draw between them reuse the converted bytes. The buffer is overwritten
// by the first call after the next Draw.
const uint8_t* SoftwareCanvas::Pixels() {
  if (!fresh_) {
    rgba_.resize(argb_.size() * 4);
    for (size_t i = 0; i < argb_.size(); ++i) {
      uint32_t p = argb_[i];
      rgba_[i * 4] = static_cast<uint8_t>(p >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(p);
      rgba_[i * 4 + 3] = 255;  // the picture is opaque: the background lies under everything
    }
    fresh_ = true;
  }
  return rgba_.data();
}

// Outside the picture this gives a default Color32 instead of reading past argb_.
Engine::Color32 SoftwareCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  uint32_t p = argb_[static_cast<size_t>(y) * width_ + x];
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

Engine::Status SoftwareCanvas::SavePng(const std::string& path) { return WritePng(path, width_, height_, Pixels()); }

}  // namespace Render
