/*
 * Single-precision helpers for rounding, logarithms, clamping and snapping to multiples, each a
 * stateless function of its arguments.
 */
#include "framework/ZuFloat.h"

#include <cfloat>
#include <cmath>

#include "framework/ZuRounding.h"

namespace Vesk {

float ZuFloat::abs(float self) { return self > 0 ? self : -self; }

float ZuFloat::ceil(float self) { return std::ceil(self); }

int ZuFloat::pow(float self, float pow) {
  float power = std::pow(self, pow);
  return ZuDetail::ToInt(ZuDetail::RoundHalfEven(power));
}

float ZuFloat::log(float self, int base) {
  float b = static_cast<float>(base);
  return static_cast<float>(ZuDetail::LogBase(self, b));
}

float ZuFloat::log2(float self) {
  return static_cast<float>(ZuDetail::RoundHalfEven(log(self, 2)));
}

float ZuFloat::clamp(float self, float min, float max) {
  if (self < min) return min;
  if (self > max) return max;
  return self;
}

float ZuFloat::floor(float value, float target) {
  float q = (value / target) * target;
  float r = std::fmod(value, target);
  // No whole quotient is taken; fmod does the truncating: 7.5 by 2 gives q 7.5, r 1.5, result 6.
  return q - r;
}

float ZuFloat::toFloat(double value) {
  constexpr double limit = 3.4028234663852886e38;
  // The range is tested before the cast because converting an out-of-range double is undefined;
  // NaN fails both tests and reaches the cast.
  if (value > limit) return FLT_MAX;
  if (value < -limit) return -FLT_MAX;
  return static_cast<float>(value);
}

float ZuFloat::roundTo(float value, float round) {
  if (round == 0) return value;
  float q = (value / round) * round;
  float r = std::fmod(value, round);
  // A value already on a multiple has r 0 and gains no extra step: 6 by 2 stays 6.
  return r != 0 ? q - r + round : q - r;
}

}  // namespace Vesk
