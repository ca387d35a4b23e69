/*
 * Stateless integer helpers; the logarithm and rounding paths work in floating point and convert
 * back through ZuDetail::ToInt.
 */
#include "framework/ZuInt.h"

#include <climits>
#include <cmath>

#include "framework/ZuRounding.h"

namespace Vesk {

int ZuInt::log(int self, int base) {
  float value = static_cast<float>(self);
  float b = static_cast<float>(base);
  float logarithm = static_cast<float>(ZuDetail::LogBase(value, b));
  return ZuDetail::ToInt(ZuDetail::RoundHalfEven(logarithm));
}

int ZuInt::log2(int self) { return log(self, 2); }

int ZuInt::abs(int self) {
  // INT_MIN is returned unchanged, still negative, because its negation does not fit in an int.
  if (self >= 0 || self == INT_MIN) return self;
  return -self;
}

int ZuInt::round(float self) { return ZuDetail::ToInt(ZuDetail::RoundHalfEven(self)); }

int ZuInt::floor(float self) { return ZuDetail::ToInt(std::floor(static_cast<double>(self))); }

int ZuInt::toInt(std::uint8_t self) { return self; }

int ZuInt::floor(int value, int target) {
  // target == -1 would overflow for INT_MIN; its remainder is always 0.
  if (target == 0 || target == -1) return value;
  // The remainder takes the sign of value, so this truncates toward zero: -7 by 3 gives -7 - (-1)
  // = -6.
  return value - value % target;
}

int ZuInt::clamp(int self, int min, int max) {
  if (self < min) return min;
  if (self > max) return max;
  return self;
}

}  // namespace Vesk
