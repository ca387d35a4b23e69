#pragma once
// The one place where an exception becomes a value. Call it at every edge
// where a library or a handler may throw and nothing may unwind further: a
// frame routine, an SDK callback, a worker thread, the web page's frame.
//
//   if (Status s = Catch([&] { handler(args...); }); !s)
//     Log::Error(Explain("AdMob.OnAdLoaded failed", s.error()));
//
// The message is the exception's what(), or kUnknownError ("unknown error")
// when it has none or is not a std::exception.

#include <exception>
#include <string>
#include <utility>

#include "platform/base/Result.h"

namespace Engine {

inline constexpr const char* kUnknownError = "unknown error";

template <class F>
Status Catch(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return {};
  } catch (const std::exception& e) {
    std::string what = e.what();
    return Error{what.empty() ? kUnknownError : what};
  } catch (...) {
    return Error{kUnknownError};
  }
}

// The line for a caught exception: "<what failed>: <its text>", or what
// failed alone when the exception told nothing.
inline std::string Explain(const std::string& failed, const Error& caught) {
  return caught.message == kUnknownError ? failed : failed + ": " + caught.message;
}

}  // namespace Engine
