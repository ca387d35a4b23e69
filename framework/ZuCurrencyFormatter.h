#pragma once
// One band of a short number format, used by ZuString::toCurrency.
//
//   std::vector<ZuCurrencyFormatter> bands = {
//       {1000, 1, "", 0, ""},                 // below 1,000: "999"
//       {1000000, 1000, "K", 1, "."},         // below 1,000,000: "1.5K"
//   };
//
// A number below `value` is split into whole = number / generation and the
// remainder; `length` leading digits of the remainder follow `spacing`, then
// `format` is appended. A value record: copy it freely.

#include <string>
#include <utility>

namespace Vesk {

struct ZuCurrencyFormatter {
  int generation = 1;   // divisor of the band, at least 1
  int value = 0;        // exclusive upper bound of the band
  int length = 0;       // remainder digits shown; 0 shows none
  std::string format;   // suffix appended last
  std::string spacing;  // between the whole part and the remainder digits

  ZuCurrencyFormatter() = default;
  ZuCurrencyFormatter(int value_, int generation_, std::string format_, int leng, std::string spacing_)
      : generation(generation_), value(value_), length(leng), format(std::move(format_)),
        spacing(std::move(spacing_)) {}

  friend bool operator==(const ZuCurrencyFormatter&, const ZuCurrencyFormatter&) = default;
};

}  // namespace Vesk
