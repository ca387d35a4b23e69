/*
 * Converts pixels between straight RGBA bytes and premultiplied ARGB words, and paints rectangles
 * of such words into a picture in memory. Fill and Over first cut the wanted area down to the
 * picture, so their row loops need no bounds checks. Over blends pixel by pixel unless a plain
 * copy gives the same result.
 */
#include "platform/render/Composite.h"

#include <algorithm>
#include <cstring>

namespace Render {
namespace {

bool Intersect(const Picture& p, ClipRect& c) {
  int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
  int x1 = std::min(c.x + c.w, p.width), y1 = std::min(c.y + c.h, p.height);
  c = {x0, y0, x1 - x0, y1 - y0};
  return c.w > 0 && c.h > 0;
}

}  // namespace

void Premultiply(const uint8_t* rgba, size_t count, std::vector<uint32_t>& out) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba + i * 4;
    uint32_t a = p[3];
    out[i] = (a << 24) | (Mul255(p[0], a) << 16) | (Mul255(p[1], a) << 8) | Mul255(p[2], a);
  }
}

void Unpremultiply(const std::vector<uint32_t>& argb, std::vector<uint8_t>& rgba) {
  rgba.resize(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t p = argb[i], a = p >> 24;
    uint8_t* q = &rgba[i * 4];
    q[3] = static_cast<uint8_t>(a);
    for (int c = 0; c < 3; ++c) {
      uint32_t v = (p >> (16 - 8 * c)) & 255;
      // Dividing by alpha undoes the multiplication, rounded to nearest: 64 at alpha 128 gives (64
      // * 255 + 64) / 128 = 128. The cap holds a colour larger than its alpha at 255.
      q[c] = static_cast<uint8_t>(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
    }
  }
}

void Fill(const Picture& target, ClipRect clip, uint32_t argb) {
  if (!Intersect(target, clip)) return;
  for (int y = clip.y; y < clip.y + clip.h; ++y)
    std::fill_n(target.pixels + static_cast<size_t>(y) * target.pitch + clip.x, clip.w, argb);
}

void Over(const Picture& target, ClipRect clip, int x, int y, const uint32_t* src, int w, int h, bool opaque, Tint tint) {
  ClipRect c{x, y, w, h};
  int x0 = std::max(c.x, clip.x), y0 = std::max(c.y, clip.y);
  int x1 = std::min(c.x + c.w, clip.x + clip.w), y1 = std::min(c.y + c.h, clip.y + clip.h);
  c = {x0, y0, x1 - x0, y1 - y0};
  if (c.w <= 0 || c.h <= 0 || !Intersect(target, c) || tint.a == 0) return;
  bool plain = tint.Plain();
  for (int row = c.y; row < c.y + c.h; ++row) {
    uint32_t* d = target.pixels + static_cast<size_t>(row) * target.pitch + c.x;
    // What is cut off is skipped in the source too: with x = -3 and c.x = 0, each row starts at
    // its fourth pixel.
    const uint32_t* s = src + static_cast<size_t>(row - y) * w + (c.x - x);
    if (plain && opaque) {
      std::memcpy(d, s, static_cast<size_t>(c.w) * 4);
    } else if (plain) {
      for (int i = 0; i < c.w; ++i) d[i] = OverPixel(s[i], d[i]);
    } else {
      for (int i = 0; i < c.w; ++i) d[i] = OverPixel(TintPixel(s[i], tint), d[i]);
    }
  }
}

}  // namespace Render
