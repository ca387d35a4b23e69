#pragma once
// Rounding shared by the Zu helpers (internal to them).
//
//   double r = Vesk::ZuDetail::RoundHalfEven(2.5);   // 2
//   int i = Vesk::ZuDetail::ToInt(r);                // saturating, NaN gives 0
//
// RoundHalfEven makes its test on the value in double precision: a value
// exactly halfway between two integers goes to the even one, any other value
// to the nearest integer. ToInt turns a double into an int without undefined
// behaviour: values beyond the int range saturate, NaN gives 0.

namespace Vesk::ZuDetail {

double RoundHalfEven(double value);
int ToInt(double value);
// Logarithm of `value` to `base` in double precision with the usual special
// cases: a NaN operand, a base of 1, or a base of 0 or +infinity (for a value
// other than 1) give NaN.
double LogBase(double value, double base);

}  // namespace Vesk::ZuDetail
