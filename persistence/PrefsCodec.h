#pragma once
// Field codecs for the preference tables, so that a class holding them (the
// preference store) can describe them as fields: each table is read and
// written in its own JSON form (PrefsTables.h). Include it where such a class
// defines its Reflect.

#include <type_traits>

#include "persistence/PrefsTables.h"
#include "platform/engine/Reflection.h"

namespace Vesk::PrefsType {

template <class T>
concept Table = requires { typename T::ValueType; } && std::is_base_of_v<KeyValuePair<typename T::ValueType>, T>;

}  // namespace Vesk::PrefsType

namespace Engine {

template <class T>
struct Codec<T, std::enable_if_t<Vesk::PrefsType::Table<T>>> {
  using Base = Vesk::PrefsType::KeyValuePair<typename T::ValueType>;

  // A null table reads as an empty one, as in the store's own reader.
  static Status Read(const Json& j, T& v, LoadContext&) {
    if (j.is_null()) {
      v.Clear();
      return {};
    }
    return Base::FromJson(j, v, "table");
  }
  static Json Write(const T& v) { return v.ToJson(); }
};

}  // namespace Engine
