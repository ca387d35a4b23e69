#pragma once
// Integer helpers. Every operation is static; the first parameter, `self`,
// is the value operated on.
//
//   int n = ZuInt::clamp(count, 0, 10);   // lower bound tested first
//   int r = ZuInt::round(2.5f);           // 2: halves go to the even integer
//   int m = ZuInt::floor(-7, 2);          // -6: truncated toward zero
//
// Rounding makes its half test in double precision. Float results that are
// NaN or beyond the int range become 0 (NaN) or the nearest int limit.

#include <cstdint>

namespace Vesk {

class ZuInt {
public:
  // Logarithm of `self` to `base`, taken in double precision, converted to
  // float, then rounded halves to even. A base of 1 (a NaN logarithm) gives 0.
  static int log(int self, int base);
  static int log2(int self);
  // |self|; the most negative int is returned unchanged.
  static int abs(int self);
  static int round(float self);
  static int floor(float self);
  static int toInt(std::uint8_t self);
  // `value` truncated toward zero to a multiple of `target`
  // (value - value % target). A `target` of 0 returns `value` unchanged.
  static int floor(int value, int target);
  // `min` when self < min, else `max` when self > max, else self.
  static int clamp(int self, int min, int max);
};

}  // namespace Vesk
