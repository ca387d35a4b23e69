#pragma once
// Picks the coroutine header of the standard library in use: <coroutine>
// where it exists, <experimental/coroutine> on toolchains that only ship the
// older experimental one. Everything else names `coro::`.

#if __has_include(<coroutine>) && !defined(SLIME_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
