#pragma once
// The one place where an exception becomes a value. Call it at every edge
// where a library or a handler may throw and nothing may unwind further: a
// frame routine, an SDK callback, a worker thread, the web page's frame.
//
//   if (Status s = Catch([&] { handler(args...); }); !s)
//     Log::Error("AdMob.OnAdLoaded failed: " + s.error().message);
//
// The message is the exception's what(), or "unknown error" when it has none
// or is not a std::exception.

#include <exception>
#include <string>
#include <utility>

#include "platform/base/Result.h"

namespace Engine {

template <class F>
Status Catch(F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return {};
  } catch (const std::exception& e) {
    std::string what = e.what();
    return Error{what.empty() ? "unknown error" : what};
  } catch (...) {
    return Error{"unknown error"};
  }
}

}  // namespace Engine
