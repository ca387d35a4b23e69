#pragma once
// The results of fallible calls: one convention for the whole system.
//
//   Result<std::string> text = Files::ReadText(path);   // a value or an Error
//   if (!text) return text.error();                      // an Error converts into any Result
//   Use(*text);
//
//   Status Files::WriteAtomically(path, bytes);          // nothing, or an Error
//   if (Status s = Write(...); !s) Log::Error(s.error().message);
//
// Both are [[nodiscard]]: dropping a result is a compiler warning, an error
// under -Werror. An Error carries a message that names what failed (the file,
// the object, the field) and, when the operating system reported the failure,
// its errno value in `code` (0 otherwise). Failures are values, never
// exceptions: nothing throws across a frame, a thread or the program's edge
// (see Catch.h for the edges where a library or a handler may still throw).

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace Engine {

struct [[nodiscard]] Error {
  std::string message;
  int code = 0;  // errno when the system reported it, else 0

  // "context: <the system's text for code>", with the code kept.
  static Error FromErrno(int code, const std::string& context) {
    return Error{context + ": " + std::strerror(code), code};
  }
};

template <class T>
class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  const Error& error() const { return std::get<1>(state_); }

private:
  std::variant<T, Error> state_;
};

// Nothing on success, an Error on failure.
template <>
class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

private:
  bool failed_ = false;
  Error error_;
};

using Status = Result<void>;

}  // namespace Engine
