#pragma once
// Float helpers. Every operation is static; the first parameter, `self`,
// is the value operated on.
//
//   float c = ZuFloat::clamp(x, 0.f, 1.f);      // NaN passes through
//   float s = ZuFloat::roundTo(7.5f, 2.f);      // 8: next multiple at or above
//   float f = ZuFloat::floor(-7.5f, 2.f);       // -6: truncated toward zero
//   float big = ZuFloat::toFloat(1e300);        // the largest finite float
//
// Arithmetic is single precision unless a rule says otherwise; rounding to a
// whole number goes halves to even, tested in double precision.

namespace Vesk {

class ZuFloat {
public:
  // self when above 0, else -self (so -0 gives +0; NaN stays NaN).
  static float abs(float self);
  static float ceil(float self);
  // self ** pow in single precision, rounded halves to even.
  static int pow(float self, float pow);
  // Logarithm of `self` to `base` (double precision, then float); not rounded.
  static float log(float self, int base);
  // Base-2 logarithm rounded halves to even to a whole number.
  static float log2(float self);
  // `min` when self < min, else `max` when self > max, else self.
  static float clamp(float self, float min, float max);
  // (value / target) * target - fmod(value, target): `value` truncated toward
  // zero to a multiple of `target`. A `target` of 0 gives NaN.
  static float floor(float value, float target);
  // Nearest float, saturating at the largest finite float; NaN stays NaN.
  static float toFloat(double value);
  // With q = (value / round) * round and r = fmod(value, round):
  // q - r + round when r != 0, q - r otherwise; `value` when round is 0.
  static float roundTo(float value, float round);
};

}  // namespace Vesk
