/*
 * Builds strings: fills composite format strings, wraps text in colour tags, shortens numbers by
 * bands and writes hex. Formatting is one left-to-right scan in which an item is cut out up to its
 * closing brace, parsed, and replaced by the padded argument; whatever fails to parse is copied
 * character by character. The colour overloads all end in the one that takes text, with toHex
 * supplying the digits of each channel. Nothing is kept between calls.
 */
#include "framework/ZuString.h"

#include <cctype>
#include <cmath>

#include "framework/ZuInt.h"

namespace Vesk {
namespace {

// Widest alignment a format item may ask for; wider items are malformed.
constexpr long kMaxAlignment = 1000000;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx, so that a
// two-byte letter takes one column of padding and not two.
std::size_t CodePoints(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

void SkipSpaces(const std::string& s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// Parses the inside of a format item: index [, alignment] [: format].
// Only index 0 exists. Returns false when the item is malformed.
bool ParseItem(const std::string& item, long& alignment) {
  std::size_t i = 0;
  if (i >= item.size() || !std::isdigit(static_cast<unsigned char>(item[i]))) return false;
  while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) {
    if (item[i] != '0') return false;  // an index other than 0 has no argument
    ++i;
  }
  SkipSpaces(item, i);
  alignment = 0;
  if (i < item.size() && item[i] == ',') {
    ++i;
    SkipSpaces(item, i);
    bool negative = false;
    if (i < item.size() && item[i] == '-') {
      negative = true;
      ++i;
    }
    if (i >= item.size() || !std::isdigit(static_cast<unsigned char>(item[i]))) return false;
    long width = 0;
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) {
      width = width * 10 + (item[i] - '0');
      // Checked after each digit, so width stays small enough that the next multiplication by 10
      // can't overflow a long.
      if (width > kMaxAlignment) return false;
      ++i;
    }
    SkipSpaces(item, i);
    alignment = negative ? -width : width;
  }
  // After the index and alignment only a colon or the end may follow; the text after the colon is
  // accepted unread.
  if (i < item.size() && item[i] != ':') return false;
  return true;
}

// A negative alignment pads on the right, a positive one on the left: at width 5, "abc" gains two
// spaces. Text already that wide is returned whole, never cut.
std::string Aligned(const std::string& text, long alignment) {
  std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
  std::size_t length = CodePoints(text);
  if (length >= width) return text;
  std::string pad(width - length, ' ');
  return alignment < 0 ? text + pad : pad + text;
}

char HexDigit(int digit) { return "0123456789abcdef"[digit & 15]; }

}  // namespace

std::string ZuString::format(const std::string& input, const std::string& result) {
  std::string out;
  out.reserve(input.size() + result.size());
  std::size_t i = 0;
  const std::size_t n = input.size();
  while (i < n) {
    char c = input[i];
    if (c == '{') {
      if (i + 1 < n && input[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      std::size_t close = input.find('}', i + 1);
      long alignment = 0;
      if (close != std::string::npos && ParseItem(input.substr(i + 1, close - i - 1), alignment)) {
        out += Aligned(result, alignment);
        i = close + 1;
        continue;
      }
    } else if (c == '}' && i + 1 < n && input[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    // Reached by plain characters, a lone brace and the opening brace of a rejected item; moving
    // on by one lets the rest of that item be scanned again.
    out += c;
    ++i;
  }
  return out;
}

std::string ZuString::color(const std::string& self, const std::string& color) {
  return "<color=#" + color + ">" + self + "</color>";
}

std::string ZuString::color(const std::string& self, Engine::Color32 c) {
  return color(self, toHex(c.r) + toHex(c.g) + toHex(c.b) + toHex(c.a));
}

std::string ZuString::color(const std::string& self, Engine::Color c) {
  // 0.5 * 255 is 127.5, which rounds to 128 and is written as 80.
  auto channel = [](float v) { return toHex(ZuInt::round(v * 255.0f)); };
  return color(self, channel(c.r) + channel(c.g) + channel(c.b) + channel(c.a));
}

std::optional<std::string> ZuString::toCurrency(int self, const std::vector<ZuCurrencyFormatter>& formats) {
  for (const ZuCurrencyFormatter& band : formats) {
    // The first band above the number wins, so bands must be ordered by rising value. With
    // generation 1000, length 1, spacing "." and format "K", 1500 splits into 1 and 500, and the
    // first digit of 500 gives 1.5K.
    if (band.value <= self) continue;
    if (band.generation < 1) return std::nullopt;
    int rem = self % band.generation;
    int whole = (self - rem) / band.generation;
    std::string text = std::to_string(whole) + band.spacing;
    if (band.length != 0) {
      std::string digits = std::to_string(rem);
      std::size_t k = digits.size();
      if (band.length < 0) {
        k = 1;
      } else if (static_cast<std::size_t>(band.length) < digits.size()) {
        k = static_cast<std::size_t>(band.length);
      }
      text += digits.substr(0, k);
    }
    return text + band.format;
  }
  return std::nullopt;
}

std::string ZuString::toHex(int self, const std::string& result) {
  // Digit arithmetic in single precision, lowest digit first.
  float value = std::fabs(static_cast<float>(self));
  std::string digits;
  // 255 leaves digit 15 and value 15, which ends the loop and is written as the leading digit,
  // giving ff.
  while (value > 15) {
    float digit = std::fmod(value, 16.0f);
    digits.insert(digits.begin(), HexDigit(static_cast<int>(digit)));
    value = (value - digit) / 16.0f;
  }
  digits.insert(digits.begin(), HexDigit(static_cast<int>(value)));
  if (digits.size() == 1) digits.insert(digits.begin(), '0');
  if (self < 0) digits.insert(digits.begin(), '-');
  return digits + result;
}

std::string ZuString::endline(const std::string& self) { return self + "\n"; }

std::string ZuString::insertBefore(const std::string& self, const std::string& insertor) {
  return insertor + self;
}

std::string ZuString::insertAfter(const std::string& self, const std::string& insertor) {
  return self + insertor;
}

std::string ZuString::insert(const std::string& self, const std::string& before, const std::string& after) {
  return before + self + after;
}

}  // namespace Vesk
