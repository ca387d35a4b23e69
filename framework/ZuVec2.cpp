/*
 * Changes components of a two-component vector received by value, so the edits reach the caller
 * only through the returned copy.
 */
#include "framework/ZuVec2.h"

#include <cmath>

#include "framework/ZuRounding.h"

namespace Vesk {

using Engine::Vector2;

Vector2 ZuVec2::set(Vector2 vector, float x, float y) {
  if (!std::isnan(x)) vector.x = x;
  if (!std::isnan(y)) vector.y = y;
  return vector;
}

Vector2 ZuVec2::abs(Vector2 self, bool x, bool y) {
  if (x) self.x = std::fabs(self.x);
  if (y) self.y = std::fabs(self.y);
  return self;
}

Vector2 ZuVec2::neg(Vector2 self, bool x, bool y) {
  if (x) self.x = -std::fabs(self.x);
  if (y) self.y = -std::fabs(self.y);
  return self;
}

Vector2 ZuVec2::lerp(Vector2 self, Vector2 target, float t) { return Vector2::Lerp(self, target, t); }

Vector2 ZuVec2::round(Vector2 self, bool x, bool y) {
  // A float widens to double exactly, so the half test sees the component itself: 2.5 gives 2, 3.5
  // gives 4.
  if (x) self.x = static_cast<float>(ZuDetail::RoundHalfEven(self.x));
  if (y) self.y = static_cast<float>(ZuDetail::RoundHalfEven(self.y));
  return self;
}

Vector2 ZuVec2::floor(Vector2 self, bool x, bool y) {
  // Goes toward negative infinity, so -1.5 becomes -2.
  if (x) self.x = std::floor(self.x);
  if (y) self.y = std::floor(self.y);
  return self;
}

}  // namespace Vesk
