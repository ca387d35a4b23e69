// Tests of the Zu value helpers: rounding, clamps, floors, logarithms, text
// markup, short number formats, null tests and array walks.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/ZuArray.h"
#include "framework/ZuBool.h"
#include "framework/ZuColor.h"
#include "framework/ZuCurrencyFormatter.h"
#include "framework/ZuDelegate.h"
#include "framework/ZuFloat.h"
#include "framework/ZuInt.h"
#include "framework/ZuString.h"
#include "framework/ZuVec2.h"
#include "framework/ZuVec3.h"

using namespace Vesk;
using Engine::Color;
using Engine::Color32;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Pins down the results of the Zu helpers with small tables of inputs and expected values, giving
// weight to the places where they differ from the plain C++ operation: halves, NaN, crossed
// bounds, zero divisors, values outside int or float range, malformed text, and empty arrays or
// callbacks. The tests do not build on each other; the ZuCurrency ones share a band table held by
// their fixture. Each table loop prints the failing input, so the row can be found.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- rounding

TEST(ZuIntRound, HalvesGoToEvenOthersToNearest) {
  // Adding one half and flooring would fail two rows besides the halves: 0.49999997 + 0.5 rounds
  // up to 1.0 in float and would give 1, and 8388609 + 0.5 is not representable and would give
  // 8388610.
  struct Case {
    float in;
    int out;
  } cases[] = {
      {2.5f, 2},   {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0},   {1.5f, 2},
      {-0.5f, 0},  {-1.5f, -2}, {2.4f, 2},   {2.6f, 3},   {-2.6f, -3}, {-2.4f, -2},
      {0.49999997f, 0},  // largest float below one half
      {8388609.0f, 8388609}, {0.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZuInt::round(c.in), c.out) << c.in;
}

TEST(ZuIntRound, NaNAndOutOfRangeAreDefined) {
  // Converting NaN or an out-of-range float to int is undefined in C++, so these inputs must be
  // settled before the cast: NaN becomes 0 and the rest stop at the nearest int limit.
  EXPECT_EQ(ZuInt::round(kNaN), 0);
  EXPECT_EQ(ZuInt::round(1e20f), INT_MAX);
  EXPECT_EQ(ZuInt::round(-1e20f), INT_MIN);
  EXPECT_EQ(ZuInt::floor(1e20f), INT_MAX);
  EXPECT_EQ(ZuInt::floor(kNaN), 0);
}

TEST(ZuVecRound, OnlySelectedComponentsRoundHalfEven) {
  EXPECT_TRUE(ZuVec2::round({2.5f, 1.5f}, true, false).Exactly({2.f, 1.5f}));
  EXPECT_TRUE(ZuVec2::round({2.5f, 1.5f}, false, true).Exactly({2.5f, 2.f}));
  EXPECT_TRUE(ZuVec3::round({-2.5f, 3.5f, 0.7f}, true, true, false).Exactly({-2.f, 4.f, 0.7f}));
  EXPECT_TRUE(ZuVec3::round({-2.5f, 3.5f, 0.7f}, false, false, true).Exactly({-2.5f, 3.5f, 1.f}));
}

// ---------------------------------------------------------------- ZuInt

TEST(ZuInt, ClampTestsLowerBoundFirst) {
  // The lower test comes first and ends the choice, so 5 with bounds 10 and 0 gives 10. std::clamp
  // requires ordered bounds and could not replace this.
  struct Case {
    int v, lo, hi, out;
  } cases[] = {
      {5, 10, 0, 10},  // crossed bounds: the lower wins
      {-5, 10, 0, 10}, {15, 10, 0, 0},  // 15 is not below 10 but above 0
      {5, 0, 10, 5},   {-1, 0, 10, 0},  {11, 0, 10, 10},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZuInt::clamp(c.v, c.lo, c.hi), c.out) << c.v << " " << c.lo << " " << c.hi;
}

TEST(ZuInt, FloorTruncatesTowardZeroToAMultiple) {
  // The result is the value minus its remainder: 7 - 1 = 6 and -7 - (-1) = -6, so negative values
  // move up towards zero. INT_MIN with -1 needs care, as that remainder is undefined in C++
  // although the answer is plain.
  struct Case {
    int v, target, out;
  } cases[] = {
      {7, 2, 6}, {-7, 2, -6}, {7, -2, 6}, {8, 2, 8}, {1, 5, 0}, {-1, 5, 0}, {INT_MIN, -1, INT_MIN},
      {7, 0, 7},  // no divisor: value unchanged rather than a crash
  };
  for (const Case& c : cases) EXPECT_EQ(ZuInt::floor(c.v, c.target), c.out) << c.v << " " << c.target;
}

TEST(ZuInt, FloorOfFloat) {
  EXPECT_EQ(ZuInt::floor(2.7f), 2);
  // The one-argument form goes down, to -3, unlike the multiple form above, which moves towards
  // zero.
  EXPECT_EQ(ZuInt::floor(-2.2f), -3);
  EXPECT_EQ(ZuInt::floor(-3.0f), -3);
}

TEST(ZuInt, AbsKeepsTheMostNegativeInt) {
  EXPECT_EQ(ZuInt::abs(-5), 5);
  EXPECT_EQ(ZuInt::abs(5), 5);
  EXPECT_EQ(ZuInt::abs(0), 0);
  // int has no positive counterpart for INT_MIN, so it comes back unchanged and callers cannot
  // rely on a result of at least 0.
  EXPECT_EQ(ZuInt::abs(INT_MIN), INT_MIN);
}

TEST(ZuInt, LogRoundsTheFloatLogarithm) {
  EXPECT_EQ(ZuInt::log(1000, 10), 3);  // 2.9999999999999996 in double, 3 as float
  EXPECT_EQ(ZuInt::log(8, 2), 3);
  EXPECT_EQ(ZuInt::log(10, 2), 3);     // 3.32
  // The logarithm is rounded to nearest, so 3.58 gives 4 even though 2 to the 4th is 16 and
  // exceeds 12. It is not a count of whole powers.
  EXPECT_EQ(ZuInt::log(12, 2), 4);     // 3.58
  EXPECT_EQ(ZuInt::log2(1024), 10);
  EXPECT_EQ(ZuInt::log(8, 1), 0);      // NaN logarithm, defined as 0
  EXPECT_EQ(ZuInt::toInt(255), 255);
  EXPECT_EQ(ZuInt::toInt(0), 0);
}

// ---------------------------------------------------------------- ZuFloat

TEST(ZuFloat, FloorToMultiple) {
  EXPECT_FLOAT_EQ(ZuFloat::floor(7.5f, 2.f), 6.f);
  EXPECT_FLOAT_EQ(ZuFloat::floor(-7.5f, 2.f), -6.f);
  EXPECT_FLOAT_EQ(ZuFloat::floor(8.f, 2.f), 8.f);
  EXPECT_FLOAT_EQ(ZuFloat::floor(1.25f, 0.5f), 1.f);
  // A zero step gives NaN here, whereas the int version returns the value unchanged.
  EXPECT_TRUE(std::isnan(ZuFloat::floor(7.5f, 0.f)));
}

TEST(ZuFloat, RoundToAddsAStepAfterTruncating) {
  // Exact multiples and a zero step return the value as it is. Anything else is truncated towards
  // zero and then gains one step: 7.5 becomes 6 + 2 = 8, and -7.5 becomes -6 + 2 = -4.
  struct Case {
    float v, step, out;
  } cases[] = {
      {7.5f, 2.f, 8.f}, {8.f, 2.f, 8.f}, {-7.5f, 2.f, -4.f}, {3.3f, 0.f, 3.3f}, {0.1f, 1.f, 1.f}, {-8.f, 2.f, -8.f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ZuFloat::roundTo(c.v, c.step), c.out) << c.v << " " << c.step;
}

TEST(ZuFloat, Logarithms) {
  EXPECT_FLOAT_EQ(ZuFloat::log(8.f, 2), 3.f);
  EXPECT_NEAR(ZuFloat::log(10.f, 2), 3.3219f, 1e-4f);
  // log2 rounds its result, 3.32 to 3, while log with base 2 keeps the fraction.
  EXPECT_FLOAT_EQ(ZuFloat::log2(10.f), 3.f);
  EXPECT_FLOAT_EQ(ZuFloat::log2(12.f), 4.f);
  EXPECT_TRUE(std::isnan(ZuFloat::log(8.f, 1)));
  EXPECT_TRUE(std::isnan(ZuFloat::log(8.f, 0)));
  EXPECT_FLOAT_EQ(ZuFloat::log(1.f, 0), -0.f);
}

TEST(ZuFloat, PowRoundsToAnInt) {
  EXPECT_EQ(ZuFloat::pow(2.f, 0.5f), 1);  // 1.414
  EXPECT_EQ(ZuFloat::pow(2.f, 10.f), 1024);
  EXPECT_EQ(ZuFloat::pow(6.25f, 0.5f), 2);  // 2.5: half to even
}

TEST(ZuFloat, ToFloatSaturates) {
  EXPECT_EQ(ZuFloat::toFloat(1e300), FLT_MAX);
  EXPECT_EQ(ZuFloat::toFloat(-1e300), -FLT_MAX);
  EXPECT_EQ(ZuFloat::toFloat(std::numeric_limits<double>::infinity()), FLT_MAX);
  EXPECT_EQ(ZuFloat::toFloat(0.1), 0.1f);
  EXPECT_TRUE(std::isnan(ZuFloat::toFloat(std::nan(""))));
}

TEST(ZuFloat, AbsCeilAndClamp) {
  // -0 compares equal to 0, so only the sign bit shows whether the sign was really cleared.
  EXPECT_FALSE(std::signbit(ZuFloat::abs(-0.f)));
  EXPECT_FLOAT_EQ(ZuFloat::abs(-2.5f), 2.5f);
  EXPECT_TRUE(std::isnan(ZuFloat::abs(kNaN)));
  EXPECT_FLOAT_EQ(ZuFloat::ceil(1.2f), 2.f);
  EXPECT_FLOAT_EQ(ZuFloat::ceil(-1.2f), -1.f);
  EXPECT_FLOAT_EQ(ZuFloat::clamp(5.f, 10.f, 0.f), 10.f);
  EXPECT_FLOAT_EQ(ZuFloat::clamp(-5.f, 0.f, 1.f), 0.f);
  EXPECT_FLOAT_EQ(ZuFloat::clamp(5.f, 0.f, 1.f), 1.f);
  EXPECT_TRUE(std::isnan(ZuFloat::clamp(kNaN, 0.f, 1.f)));
}

// ---------------------------------------------------------------- vectors

TEST(ZuVec, SetKeepsComponentsMarkedNaN) {
  // NaN marks a component to leave alone, so 0 remains a value that can be set. It also means set
  // cannot be used to store NaN.
  EXPECT_TRUE(ZuVec3::set({1, 2, 3}, kNaN, 5, kNaN).Exactly({1, 5, 3}));
  EXPECT_TRUE(ZuVec3::set({1, 2, 3}, 7, 8, 0).Exactly({7, 8, 0}));
  EXPECT_TRUE(ZuVec2::set({1, 2}, kNaN, 0).Exactly({1, 0}));
}

TEST(ZuVec, AbsNegAndFloorTouchOnlySelectedComponents) {
  // neg forces the sign to minus instead of flipping it: 3 becomes -3 and -4 stays -4.
  EXPECT_TRUE(ZuVec2::neg({3, -4}, true, true).Exactly({-3, -4}));
  EXPECT_TRUE(ZuVec2::neg({3, 4}, false, true).Exactly({3, -4}));
  EXPECT_TRUE(ZuVec2::abs({-3, -4}, true, false).Exactly({3, -4}));
  EXPECT_TRUE(ZuVec3::abs({-1, -2, -3}, false, true, true).Exactly({-1, 2, 3}));
  EXPECT_TRUE(ZuVec2::floor({1.5f, -1.5f}, true, true).Exactly({1, -2}));
  EXPECT_TRUE(ZuVec3::floor({1.5f, -1.5f, 2.5f}, false, true, false).Exactly({1.5f, -2, 2.5f}));
}

TEST(ZuVec, LerpClampsT) {
  EXPECT_TRUE(ZuVec2::lerp({0, 0}, {10, 20}, 0.5f).Exactly({5, 10}));
  EXPECT_TRUE(ZuVec2::lerp({0, 0}, {10, 20}, 2.f).Exactly({10, 20}));
  EXPECT_TRUE(ZuVec3::lerp({0, 0, 0}, {10, 20, 30}, -1.f).Exactly({0, 0, 0}));
  EXPECT_TRUE(ZuVec3::lerp({1, 1, 1}, {3, 5, 9}, 0.25f).Exactly({1.5f, 2, 3}));
}

TEST(ZuVec, Vec3ClampPerComponentLowerFirst) {
  // y has crossed bounds: 5 is below 10, so it becomes 10 and the upper bound 0 has no say. x
  // rises to 0 and z drops to 20.
  Vector3 r = ZuVec3::clamp({-5, 5, 50}, {0, 10, 0}, {1, 0, 20});
  EXPECT_TRUE(r.Exactly({0, 10, 20}));
  Vector3 n = ZuVec3::clamp({kNaN, 0.5f, 2}, {0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(std::isnan(n.x));
  EXPECT_FLOAT_EQ(n.y, 0.5f);
  EXPECT_FLOAT_EQ(n.z, 1.f);
}

// ---------------------------------------------------------------- ZuString

TEST(ZuString, ToHex) {
  // Pads to at least two lower-case digits but does not cut longer results, so 256 gives 100. A
  // negative value is written as a minus sign and the digits of its magnitude.
  struct Case {
    int v;
    const char* suffix;
    const char* out;
  } cases[] = {
      {0, "", "00"},     {5, "", "05"},   {10, "", "0a"},      {15, "", "0f"},       {16, "", "10"},
      {255, "", "ff"},   {256, "", "100"}, {1, "x", "01x"},    {16777215, "", "ffffff"}, {-255, "", "-ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZuString::toHex(c.v, c.suffix), c.out) << c.v;
}

TEST(ZuString, ColorTags) {
  // The string form copies the given digits as they are, case included; the Color form writes
  // lower-case digits and adds the alpha pair.
  EXPECT_EQ(ZuString::color("Hi", "FF0000"), "<color=#FF0000>Hi</color>");
  EXPECT_EQ(ZuString::color("Hi", Color::red()), "<color=#ff0000ff>Hi</color>");
  EXPECT_EQ(ZuString::color("Hi", Color::blue()), "<color=#0000ffff>Hi</color>");
  EXPECT_EQ(ZuString::color("a", Color(0.5f, 0, 0, 1)), "<color=#800000ff>a</color>");  // 127.5 -> 128
  // 2 × 255 = 510, which is 1fe in hex, so the red part takes three digits.
  EXPECT_EQ(ZuString::color("a", Color(2, 0, 0, 1)), "<color=#1fe0000ff>a</color>");  // not clamped
  EXPECT_EQ(ZuString::color("a", Color32(1, 2, 171, 255)), "<color=#0102abff>a</color>");
  EXPECT_EQ(ZuString::color("{0}", "00FF00"), "<color=#00FF00>{0}</color>");  // text is not a format
}

TEST(ZuString, FormatFillsTheOneArgument) {
  // Each item is judged by itself: a bad one stays as text while a good one in the same string is
  // still filled. Doubled braces give one brace, a positive width pads on the left, a negative one
  // on the right, and the text after the colon has no effect.
  struct Case {
    const char* input;
    const char* arg;
    const char* out;
  } cases[] = {
      {"{0} Initialized", "Audio", "Audio Initialized"},
      {"SHOW BANNER_{0}", "TOP", "SHOW BANNER_TOP"},
      {"{0}{0}", "ab", "abab"},
      {"{{{0}}}", "x", "{x}"},
      {"[{0,4}]", "ab", "[  ab]"},
      {"[{0,-4}]", "ab", "[ab  ]"},
      {"[{0:x}]", "ab", "[ab]"},
      {"no items", "ab", "no items"},
      {"", "ab", ""},
      // Malformed or missing arguments are kept as written.
      {"{1} and {0}", "a", "{1} and a"},
      {"open {0", "a", "open {0"},
      {"lone } brace", "a", "lone } brace"},
      {"{0,99999999}", "a", "{0,99999999}"},
      {"{x}", "a", "{x}"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZuString::format(c.input, c.arg), c.out) << c.input;
}

TEST(ZuString, Joins) {
  EXPECT_EQ(ZuString::endline("a"), "a\n");
  EXPECT_EQ(ZuString::insertBefore("b", "a"), "ab");
  EXPECT_EQ(ZuString::insertAfter("a", "b"), "ab");
  EXPECT_EQ(ZuString::insert("PlayerPrefs", "(", ")"), "(PlayerPrefs)");
  EXPECT_EQ(ZuString::insert("", "(", ")"), "()");
}

class ZuCurrency : public ::testing::Test {
protected:
  // The fields are value, generation, format, length and spacing. The band used is the first in
  // this ascending list whose value lies above the amount; generation divides, and up to length
  // digits of the remainder follow the spacing. 2500000 passes two bands, then gives 2 and
  // remainder 500000, of which two digits make 2.50M.
  std::vector<ZuCurrencyFormatter> bands{
      {1000, 1, "", 0, ""},
      {1000000, 1000, "K", 1, "."},
      {1000000000, 1000000, "M", 2, "."},
  };
};

TEST_F(ZuCurrency, BandsFromTheExamples) {
  struct Case {
    int v;
    const char* out;
  } cases[] = {
      {999, "999"},        {0, "0"},         {1500, "1.5K"},      {2500000, "2.50M"},   {1000000, "1.0M"},
      {1050, "1.5K"},      // remainder 50: its own digits, not zero-padded
      {1034567, "1.34M"},  {1000, "1.0K"},   {999999999, "999.99M"}, {-1500, "-1500"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> s = ZuString::toCurrency(c.v, bands);
    ASSERT_TRUE(s.has_value()) << c.v;
    EXPECT_EQ(*s, c.out) << c.v;
  }
}

TEST_F(ZuCurrency, NoBandAboveIsAFormatError) {
  // The limits are exclusive: this amount equals the last band's value and so fits in none.
  EXPECT_FALSE(ZuString::toCurrency(1000000000, bands).has_value());
  EXPECT_FALSE(ZuString::toCurrency(INT_MAX, bands).has_value());
  EXPECT_FALSE(ZuString::toCurrency(5, {}).has_value());
}

TEST(ZuCurrencyBand, LengthAndSpacingRules) {
  // length beyond the digits shows them all; negative shows one; spacing stays when length is 0.
  EXPECT_EQ(ZuString::toCurrency(1234, {{10000, 1000, "K", 9, ","}}), "1,234K");
  // 1234 divided by 1000 gives 1 and a remainder of 234; the length decides how much of that 234
  // is shown.
  EXPECT_EQ(ZuString::toCurrency(1234, {{10000, 1000, "K", -3, ","}}), "1,2K");
  EXPECT_EQ(ZuString::toCurrency(1234, {{10000, 1000, "K", 0, " "}}), "1 K");
  // A band that would divide by zero is a format error, not a crash.
  EXPECT_FALSE(ZuString::toCurrency(5, {{10, 0, "", 0, ""}}).has_value());
}

TEST(ZuCurrencyBand, ConstructorOrder) {
  // value and generation are both numbers, so swapping them would still compile; the brace lists
  // above depend on this order.
  ZuCurrencyFormatter f(1000, 10, "K", 2, ".");
  EXPECT_EQ(f.value, 1000);
  EXPECT_EQ(f.generation, 10);
  EXPECT_EQ(f.format, "K");
  EXPECT_EQ(f.length, 2);
  EXPECT_EQ(f.spacing, ".");
}

// ---------------------------------------------------------------- ZuBool

struct Handle {
  bool null = true;
  bool IsNull() const { return null; }
};

TEST(ZuBool, NullTestsOfReferences) {
  int x = 0;
  int* none = nullptr;
  EXPECT_TRUE(ZuBool::nullPtr(none));
  EXPECT_FALSE(ZuBool::nullPtr(&x));
  EXPECT_TRUE(ZuBool::nullPtr(std::shared_ptr<int>()));
  EXPECT_FALSE(ZuBool::nullPtr(std::make_shared<int>(1)));
  EXPECT_TRUE(ZuBool::nullPtr(Handle{true}));
  EXPECT_FALSE(ZuBool::nullPtr(Handle{false}));
}

TEST(ZuBool, ArraysAreNullWhenMissingOrEmpty) {
  std::vector<int> empty;
  std::vector<int> one{1};
  const std::vector<int>* missing = nullptr;
  EXPECT_TRUE(ZuBool::nullPtr(missing));
  // The pointer itself is valid; the array form looks behind it and counts an empty vector as
  // null.
  EXPECT_TRUE(ZuBool::nullPtr(&empty));
  EXPECT_FALSE(ZuBool::nullPtr(&one));
  EXPECT_TRUE(ZuBool::nullPtr(empty));
  EXPECT_FALSE(ZuBool::nullPtr(one));
}

TEST(ZuBool, CallbackRunsWhateverTheAnswer) {
  int calls = 0;
  auto counted = [&calls] { ++calls; };
  EXPECT_FALSE(ZuBool::nullPtr(std::make_shared<int>(1), counted));
  EXPECT_TRUE(ZuBool::nullPtr(std::shared_ptr<int>(), counted));
  EXPECT_EQ(calls, 2);
  // Invoking an empty std::function throws std::bad_function_call, so the helper has to test it
  // first.
  EXPECT_TRUE(ZuBool::nullPtr(std::shared_ptr<int>(), std::function<void()>()));  // empty callback skipped
}

TEST(ZuBool, ArrayCallbackReceivesTheAnswer) {
  std::vector<int> empty;
  std::vector<int> one{1};
  std::vector<bool> seen;
  auto record = [&seen](bool none) { seen.push_back(none); };
  EXPECT_TRUE(ZuBool::nullPtr(&empty, record));
  EXPECT_FALSE(ZuBool::nullPtr(&one, record));
  EXPECT_TRUE(ZuBool::nullPtr(static_cast<const std::vector<int>*>(nullptr), record));
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

// ---------------------------------------------------------------- ZuArray, ZuDelegate

TEST(ZuArray, ForEachWalksFromTheLast) {
  std::vector<std::string> items{"a", "b", "c"};
  std::vector<std::string> order;
  std::vector<int> indices;
  // The index is the element's position in the array, not a count of visits, so it runs 2, 1, 0.
  ZuArray::forEach(items, [&](const std::string& s, int i) {
    order.push_back(s);
    indices.push_back(i);
  });
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(indices, (std::vector<int>{2, 1, 0}));

  order.clear();
  ZuArray::forEach(items, [&](const std::string& s) { order.push_back(s); });
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));

  int calls = 0;
  ZuArray::forEach(std::vector<int>{}, [&](const int&) { ++calls; });
  ZuArray::forEach(std::vector<int>{}, [&](const int&, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ZuArray, ClearSetsEveryElementAndReturnsTheArray) {
  std::vector<int> v{1, 2, 3};
  // Clearing overwrites the elements and keeps the size; the reference returned is to the same
  // vector, which the address check confirms.
  std::vector<int>& same = ZuArray::clear(v, 7);
  EXPECT_EQ(&same, &v);
  EXPECT_EQ(v, (std::vector<int>{7, 7, 7}));
}

TEST(ZuDelegate, InvokeSafeIgnoresAnEmptyAction) {
  int calls = 0;
  ZuDelegate::InvokeSafe([&calls] { ++calls; });
  ZuDelegate::InvokeSafe(std::function<void()>());
  EXPECT_EQ(calls, 1);
}

}  // namespace
