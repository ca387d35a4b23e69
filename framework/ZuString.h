#pragma once
// Text helpers. Every operation is static; the first parameter, `self`, is
// the text (or number) operated on.
//
//   Log::Info(ZuString::color("Request BANNER", Color::red()));
//       // "<color=#ff0000ff>Request BANNER</color>"
//   std::string line = ZuString::format("{0} Initialized", "Audio");
//   std::string file = ZuString::insert("PlayerPrefs", "(", ")");
//   std::optional<std::string> s = ZuString::toCurrency(1500, bands);  // "1.5K"
//
// toCurrency reports a format error (no band above the number, or a band
// whose generation is below 1) by returning std::nullopt; it never throws.

#include <optional>
#include <string>
#include <vector>

#include "framework/ZuCurrencyFormatter.h"
#include "platform/engine/Math.h"

namespace Vesk {

class ZuString {
public:
  // `input` as a composite format string with one argument: "{0}" (also with
  // an alignment "{0,-8}" or a format part "{0:x}", which a text ignores)
  // becomes `result`; "{{" and "}}" give single braces. Any other or
  // malformed item is kept as written.
  static std::string format(const std::string& input, const std::string& result);

  // "<color=#" + color + ">" + self + "</color>", the colour text unchanged.
  static std::string color(const std::string& self, const std::string& color);
  // The colour as eight lowercase hex digits r, g, b, a.
  static std::string color(const std::string& self, Engine::Color32 color);
  // Each channel times 255, rounded halves to even (not clamped), as above.
  static std::string color(const std::string& self, Engine::Color color);

  // The short form of `self` from the first band whose value is above it;
  // std::nullopt (a format error) when no band is.
  static std::optional<std::string> toCurrency(int self, const std::vector<ZuCurrencyFormatter>& formats);

  // Lowercase hex digits of `self`, at least two, followed by `result`
  // (0 -> "00", 10 -> "0a", 256 -> "100"). Exact for 0..16,777,215; a
  // negative value gives "-" and the digits of its magnitude.
  static std::string toHex(int self, const std::string& result = "");

  static std::string endline(const std::string& self);                                 // self + "\n"
  static std::string insertBefore(const std::string& self, const std::string& insertor);  // insertor + self
  static std::string insertAfter(const std::string& self, const std::string& insertor);   // self + insertor
  static std::string insert(const std::string& self, const std::string& before, const std::string& after);
};

}  // namespace Vesk
