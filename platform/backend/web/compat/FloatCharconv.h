#pragma once
// Floating-point std::to_chars and std::from_chars for the web build, whose
// C++ library (emscripten 3.1.6's libc++ 13) has only the integer ones. The
// web build includes this header in every source file (-include); native
// builds never see it. Remove it once the toolchain has the real ones.
//
//   char buf[32];
//   auto r = std::to_chars(buf, buf + sizeof buf, 0.1f);   // "0.1": the shortest text that reads back
//   double d;
//   std::from_chars(buf, r.ptr, d);                        // correctly rounded (strtod)
//
// to_chars gives the shortest decimal that reads back to the same value, in
// printf's %g form; from_chars takes what the standard one takes in its
// general format (no leading space or '+', no hex), and reports
// result_out_of_range, leaving the value alone, for overflow and underflow.

#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

namespace slime_charconv {

template <class T>
inline to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
  char buf[64];
  int n = 0;
  for (int p = 1; p <= maxDigits; ++p) {
    n = snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(value));
    T back = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(buf, nullptr)) : static_cast<T>(strtod(buf, nullptr));
    if (back == value || value != value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc{}};
}

template <class T>
inline from_chars_result Parse(const char* first, const char* last, T& value) {
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' ||
      *first == '\f' || *first == '\v')
    return {first, errc::invalid_argument};
  const char* digits = *first == '-' ? first + 1 : first;
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    // The general format reads "0x1p3" as 0 followed by other text.
    if (*first == '-') value = static_cast<T>(-0.0);
    else value = static_cast<T>(0.0);
    return {digits + 1, errc{}};
  }
  char small[128];
  char* text = small;
  size_t length = static_cast<size_t>(last - first);
  if (length >= sizeof small) text = static_cast<char*>(malloc(length + 1));
  if (!text) return {first, errc::not_enough_memory};
  memcpy(text, first, length);
  text[length] = '\0';
  char* end = nullptr;
  int saved = errno;
  errno = 0;
  double d = sizeof(T) == sizeof(float) ? static_cast<double>(strtof(text, &end)) : strtod(text, &end);
  bool range = errno == ERANGE;
  errno = saved;
  from_chars_result r{first + (end - text), errc{}};
  if (end == text) r = {first, errc::invalid_argument};
  else if (range) r.ec = errc::result_out_of_range;
  else value = static_cast<T>(d);
  if (text != small) free(text);
  return r;
}

}  // namespace slime_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
  return slime_charconv::Shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return slime_charconv::Shortest(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return slime_charconv::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return slime_charconv::Parse(first, last, value);
}

}  // namespace std

#endif
