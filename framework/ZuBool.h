#pragma once
// Null tests. Every operation is static; the first parameter, `self`, is the
// reference tested.
//
//   if (ZuBool::nullPtr(bannerTopAd)) { ... }          // shared_ptr, raw pointer,
//                                                       // or a handle with IsNull()
//   ZuBool::nullPtr(&items);                            // array: null or empty
//   ZuBool::nullPtr(handle, [] { ... });                // callback runs either way
//   ZuBool::nullPtr(&items, [](bool none) { ... });     // callback gets the answer
//
// A plain reference test: a handle to an object the engine has destroyed but
// that is still referenced counts as present (its IsNull() is false).
// A nullable array is a `const std::vector<T>*`; a vector passed by reference
// is never null, only possibly empty. An empty callback is skipped.

#include <concepts>
#include <functional>
#include <vector>

namespace Vesk {

// A reference type with a null test: raw pointers, smart pointers, and any
// handle with a `bool IsNull() const` member.
template <typename T>
concept ZuNullable = requires(const T& value) {
  { value.IsNull() } -> std::convertible_to<bool>;
} || requires(const T& value) {
  { value == nullptr } -> std::convertible_to<bool>;
};

class ZuBool {
public:
  template <ZuNullable T>
  static bool nullPtr(const T& self) {
    if constexpr (requires { self.IsNull(); }) {
      return static_cast<bool>(self.IsNull());
    } else {
      return static_cast<bool>(self == nullptr);
    }
  }

  template <typename T>
  static bool nullPtr(const std::vector<T>* self) {
    return self == nullptr || self->empty();
  }
  template <typename T>
  static bool nullPtr(std::vector<T>* self) {
    return self == nullptr || self->empty();
  }
  template <typename T>
  static bool nullPtr(const std::vector<T>& self) {
    return self.empty();
  }

  // Tests as nullPtr(self), then calls `callback` whatever the answer.
  template <ZuNullable T>
  static bool nullPtr(const T& self, const std::function<void()>& callback) {
    bool result = nullPtr(self);
    if (callback) callback();
    return result;
  }

  // Tests as nullPtr(array), then passes the answer to `callback`.
  template <typename T>
  static bool nullPtr(const std::vector<T>* self, const std::function<void(bool)>& callback) {
    bool result = nullPtr(self);
    if (callback) callback(result);
    return result;
  }
  template <typename T>
  static bool nullPtr(std::vector<T>* self, const std::function<void(bool)>& callback) {
    return nullPtr(static_cast<const std::vector<T>*>(self), callback);
  }
  template <typename T>
  static bool nullPtr(const std::vector<T>& self, const std::function<void(bool)>& callback) {
    return nullPtr(&self, callback);
  }
};

}  // namespace Vesk
