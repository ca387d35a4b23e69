#pragma once
// Resizes RGBA8 pictures (straight alpha) with a triangle filter that widens
// when shrinking, so both enlarged and reduced sprites stay smooth. Colours
// are weighted by alpha, so transparent pixels never darken the edges.
//
//   std::vector<uint8_t> out(dw * dh * 4);
//   Render::Resample(src, sw, sh, out.data(), dw, dh, flipX, flipY);

#include <cstdint>

namespace Render {

void Resample(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh, bool flipX = false,
              bool flipY = false);

// True when every pixel is fully opaque.
bool Opaque(const uint8_t* rgba, int width, int height);

}  // namespace Render
