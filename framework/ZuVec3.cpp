/*
 * Works on copies of a three-component vector: each operation edits its by-value argument or
 * builds a new vector from it, so the caller's own stays as it was. Rounding and bounding are
 * handed to scalar helpers, one component at a time.
 */
#include "framework/ZuVec3.h"

#include <cmath>

#include "framework/ZuFloat.h"
#include "framework/ZuRounding.h"

namespace Vesk {

using Engine::Vector3;

Vector3 ZuVec3::set(Vector3 vector, float x, float y, float z) {
  // NaN marks a component to keep, and isnan is needed because NaN compares unequal even to
  // itself.
  if (!std::isnan(x)) vector.x = x;
  if (!std::isnan(y)) vector.y = y;
  if (!std::isnan(z)) vector.z = z;
  return vector;
}

Vector3 ZuVec3::abs(Vector3 self, bool x, bool y, bool z) {
  if (x) self.x = std::fabs(self.x);
  if (y) self.y = std::fabs(self.y);
  if (z) self.z = std::fabs(self.z);
  return self;
}

Vector3 ZuVec3::lerp(Vector3 self, Vector3 target, float t) { return Vector3::Lerp(self, target, t); }

Vector3 ZuVec3::round(Vector3 self, bool x, bool y, bool z) {
  if (x) self.x = static_cast<float>(ZuDetail::RoundHalfEven(self.x));
  if (y) self.y = static_cast<float>(ZuDetail::RoundHalfEven(self.y));
  if (z) self.z = static_cast<float>(ZuDetail::RoundHalfEven(self.z));
  return self;
}

Vector3 ZuVec3::floor(Vector3 self, bool x, bool y, bool z) {
  // Here -0.5 becomes -1, where round gives zero.
  if (x) self.x = std::floor(self.x);
  if (y) self.y = std::floor(self.y);
  if (z) self.z = std::floor(self.z);
  return self;
}

Vector3 ZuVec3::clamp(Vector3 vector, Vector3 min, Vector3 max) {
  return {ZuFloat::clamp(vector.x, min.x, max.x), ZuFloat::clamp(vector.y, min.y, max.y),
          ZuFloat::clamp(vector.z, min.z, max.z)};
}

}  // namespace Vesk
