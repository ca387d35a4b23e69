#pragma once
// Callback helper.
//
//   ZuDelegate::InvokeSafe(onComplete);   // calls it when set, ignores it when empty

#include <functional>

namespace Vesk {

class ZuDelegate {
public:
  static void InvokeSafe(const std::function<void()>& self) {
    if (self) self();
  }
};

}  // namespace Vesk
