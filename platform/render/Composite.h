#pragma once
// Pixel-exact drawing straight into a 32-bit ARGB picture in memory: the
// fast path of the software canvas for pictures that need no scaling or
// turning (each sprite is kept resized to the pixels it covers).
//
//   Render::Picture target{pixels, width, height, pitchInPixels};
//   Render::Fill(target, clip, 0xff336699);
//   Render::Over(target, clip, x, y, premultiplied, w, h, opaque, tint);
//
// Sources are premultiplied ARGB; `tint` multiplies colour and alpha
// (0..255 each; white and 255 draw the source as it is).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Render {

struct Picture {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // pixels from one row to the next
};

struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Tint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool Plain() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// A colour component (0..1, clamped) as 0..255, rounded: how both renderers
// turn the engine's colours into bytes.
inline uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

// Premultiplied ARGB from RGBA8 with straight alpha, and back.
void Premultiply(const uint8_t* rgba, size_t count, std::vector<uint32_t>& out);
void Unpremultiply(const std::vector<uint32_t>& argb, std::vector<uint8_t>& rgba);

// x * y / 255, rounded, for 0..255 inputs.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Premultiplied source pixel over a destination pixel.
inline uint32_t OverPixel(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  uint32_t k = 255 - a;
  // Red and blue together, then alpha and green together.
  uint32_t rb = (d & 0x00ff00ff) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  uint32_t ag = ((d >> 8) & 0x00ff00ff) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00ff00ff)) & 0xff00ff00;
  return s + (rb | ag);
}

// A premultiplied pixel with its colour and alpha multiplied by the tint.
inline uint32_t TintPixel(uint32_t s, Tint t) {
  uint32_t a = s >> 24;
  if (a == 0) return 0;
  uint32_t r = Mul255(Mul255((s >> 16) & 255, t.r), t.a);
  uint32_t g = Mul255(Mul255((s >> 8) & 255, t.g), t.a);
  uint32_t b = Mul255(Mul255(s & 255, t.b), t.a);
  return (Mul255(a, t.a) << 24) | (r << 16) | (g << 8) | b;
}

void Fill(const Picture& target, ClipRect clip, uint32_t argb);
// Draws a w x h source with its top left at (x, y), inside `clip`.
void Over(const Picture& target, ClipRect clip, int x, int y, const uint32_t* src, int w, int h, bool opaque, Tint tint);

}  // namespace Render
