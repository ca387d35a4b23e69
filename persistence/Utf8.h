#pragma once
// Well-formed UTF-8, as the JSON library reads it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
//
//   std::size_t n = Vesk::Utf8Sequence(p, end);   // 1..4, or 0 when malformed

#include <cstddef>

namespace Vesk {

// Length of the well-formed UTF-8 sequence at `p` (p < end), 0 when there is
// none before `end`.
inline std::size_t Utf8Sequence(const unsigned char* p, const unsigned char* end) {
  unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace Vesk
