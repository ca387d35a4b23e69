#pragma once
// Array helpers over std::vector. Every operation is static; the first
// parameter is the array operated on.
//
//   ZuArray::clear(counts, 0);                                  // every element = 0
//   ZuArray::forEach(items, [](const Item& it, int i) { ... }); // last index first
//   ZuArray::forEach(items, [](const Item& it) { ... });        // last element first
//
// forEach walks from the last element down to the first. An empty callback
// calls nothing.

#include <functional>
#include <type_traits>
#include <vector>

namespace Vesk {

class ZuArray {
public:
  // Sets every element to `dflt`; returns the same array.
  template <typename T>
  static std::vector<T>& clear(std::vector<T>& self, const T& dflt) {
    for (auto& element : self) element = dflt;
    return self;
  }

  template <typename T>
  static void forEach(const std::vector<T>& ar,
                      const std::type_identity_t<std::function<void(const T&, int)>>& callback) {
    if (!callback) return;
    for (std::size_t i = ar.size(); i-- > 0;) {
      if (i >= ar.size()) continue;  // the callback shrank the array
      callback(ar[i], static_cast<int>(i));
    }
  }

  template <typename T>
  static void forEach(const std::vector<T>& ar, const std::type_identity_t<std::function<void(const T&)>>& callback) {
    if (!callback) return;
    for (std::size_t i = ar.size(); i-- > 0;) {
      if (i >= ar.size()) continue;
      callback(ar[i]);
    }
  }
};

}  // namespace Vesk
