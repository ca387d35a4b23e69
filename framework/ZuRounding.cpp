/*
 * Settles NaN, infinity and the range limits before the arithmetic, so rounding, conversion to int
 * and logarithms have a defined result for those inputs.
 */
#include "framework/ZuRounding.h"

#include <climits>
#include <cmath>
#include <limits>

namespace Vesk::ZuDetail {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double whole = 0;
  double fraction = std::modf(value, &whole);
  if (fraction == 0) return value;
  if (value >= 0) {
    // Adding a half and flooring reaches the nearest integer: 2.7 becomes 3.2, then 3. Exact
    // halves go to the parity test below.
    if (fraction != 0.5) return std::floor(value + 0.5);
  } else {
    if (fraction != -0.5) return std::ceil(value - 0.5);
  }
  // An exact half: the even neighbour of the whole part.
  if (std::fmod(whole, 2.0) == 0) return whole;
  // 3.5 has the odd whole part 3 and moves away from zero to 4; -3.5 goes to -4.
  return value >= 0 ? whole + 1 : whole - 1;
}

int ToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

double LogBase(double value, double base) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(value) || std::isnan(base)) return nan;
  if (base == 1) return nan;
  if (value != 1 && (base == 0 || base == std::numeric_limits<double>::infinity())) return nan;
  return std::log(value) / std::log(base);
}

}  // namespace Vesk::ZuDetail
