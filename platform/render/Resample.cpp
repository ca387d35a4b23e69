/*
 * Resizes in two passes, first along the rows and then down the columns, with the weights for each
 * axis worked out once beforehand. Between the passes the picture is held as floats with colours
 * multiplied by alpha, and the alpha is divided out at the end. Flipping lies wholly in the choice
 * of taps, so the passes know nothing of it.
 */
#include "platform/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Render {
namespace {

// Output i reads count[i] inputs from first[i] on. Runs differ in length, so offset[i] says where
// its weights start.
struct Taps {
  std::vector<int> first, count;
  std::vector<float> weights;  // count[i] weights for output i, one after the other
  std::vector<int> offset;
};

// Filter taps taking `in` samples to `out` samples.
Taps MakeTaps(int in, int out, bool flip) {
  Taps t;
  t.first.resize(out);
  t.count.resize(out);
  t.offset.resize(out);
  double scale = static_cast<double>(out) / in;
  double radius = std::max(1.0, 1.0 / scale);
  for (int o = 0; o < out; ++o) {
    int oo = flip ? out - 1 - o : o;
    // Samples sit at pixel centres. Going from 4 to 2, scale is 0.5 and radius 2, so output 0 is
    // centred at 0.5 and reads inputs 0 to 2 with weights 0.75, 0.75 and 0.25 before they are
    // normalised.
    double centre = (oo + 0.5) / scale - 0.5;
    int lo = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
    int hi = std::min(in - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
    if (hi < lo) lo = hi = std::clamp(static_cast<int>(std::lround(centre)), 0, in - 1);
    t.first[o] = lo;
    t.offset[o] = static_cast<int>(t.weights.size());
    double sum = 0;
    for (int i = lo; i <= hi; ++i) sum += std::max(0.0, 1.0 - std::fabs(i - centre) / radius);
    for (int i = lo; i <= hi; ++i) {
      double w = std::max(0.0, 1.0 - std::fabs(i - centre) / radius);
      // Dividing by the sum keeps the brightness even at the borders, where part of the triangle
      // falls outside the picture.
      t.weights.push_back(static_cast<float>(sum > 0 ? w / sum : 1.0 / (hi - lo + 1)));
    }
    t.count[o] = hi - lo + 1;
  }
  return t;
}

}  // namespace

void Resample(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh, bool flipX, bool flipY) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  Taps tx = MakeTaps(sw, dw, flipX), ty = MakeTaps(sh, dh, flipY);
  // Rows first: sh rows of dw premultiplied pixels.
  std::vector<float> mid(static_cast<size_t>(dw) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* row = src + static_cast<size_t>(y) * sw * 4;
    float* out = &mid[static_cast<size_t>(y) * dw * 4];
    for (int x = 0; x < dw; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      const float* w = &tx.weights[tx.offset[x]];
      const uint8_t* p = row + tx.first[x] * 4;
      for (int k = 0; k < tx.count[x]; ++k, p += 4) {
        float pa = p[3] * w[k];
        r += p[0] * pa;
        g += p[1] * pa;
        b += p[2] * pa;
        a += pa;
      }
      out[x * 4] = r;
      out[x * 4 + 1] = g;
      out[x * 4 + 2] = b;
      out[x * 4 + 3] = a;
    }
  }
  std::vector<float> acc(static_cast<size_t>(dw) * 4);
  for (int y = 0; y < dh; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const float* w = &ty.weights[ty.offset[y]];
    for (int k = 0; k < ty.count[y]; ++k) {
      const float* row = &mid[static_cast<size_t>(ty.first[y] + k) * dw * 4];
      for (size_t i = 0; i < acc.size(); ++i) acc[i] += row[i] * w[k];
    }
    uint8_t* out = dst + static_cast<size_t>(y) * dw * 4;
    for (int x = 0; x < dw; ++x) {
      const float* p = &acc[static_cast<size_t>(x) * 4];
      float a = p[3];
      // Alpha that would round to 0 becomes transparent black, which also keeps the division away
      // from zero.
      if (a > 0.5f) {
        out[x * 4] = static_cast<uint8_t>(std::min(255.0f, p[0] / a + 0.5f));
        out[x * 4 + 1] = static_cast<uint8_t>(std::min(255.0f, p[1] / a + 0.5f));
        out[x * 4 + 2] = static_cast<uint8_t>(std::min(255.0f, p[2] / a + 0.5f));
        out[x * 4 + 3] = static_cast<uint8_t>(std::min(255.0f, a + 0.5f));
      } else {
        out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = out[x * 4 + 3] = 0;
      }
    }
  }
}

// Stops at the first pixel below 255; a picture without pixels counts as opaque.
bool Opaque(const uint8_t* rgba, int width, int height) {
  size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i)
    if (rgba[i * 4 + 3] != 255) return false;
  return true;
}

}  // namespace Render
