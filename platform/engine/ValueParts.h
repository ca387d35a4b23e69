#pragma once
// The named parts of the engine's compound values (vectors, rotations and
// colours), in their order: the one list that every JSON form of them uses,
// the scene files' field codecs (Reflection.h) and the saved preference
// tables (persistence/PrefsTables.cpp) alike.
//
//   Json j = Json::object();
//   EachPart(v, [&](const char* name, float part) { j[name] = part; });  // {"x":..,"y":..,"z":..}
//   if (float* part = FindPart(v, "y")) *part = 2;                       // null for a name it lacks
//
// Only the names, their order and the walk are shared. How a part's number
// is read or written, and what a reader accepts besides an object of every
// part, are each reader's own rules (see beside each reader).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "platform/engine/Math.h"

namespace Engine {

template <class T>
struct Parts;

template <>
struct Parts<Vector2> {
  using Part = float;
  static constexpr const char* kNames[] = {"x", "y"};
  static constexpr Part Vector2::*kMembers[] = {&Vector2::x, &Vector2::y};
};
template <>
struct Parts<Vector3> {
  using Part = float;
  static constexpr const char* kNames[] = {"x", "y", "z"};
  static constexpr Part Vector3::*kMembers[] = {&Vector3::x, &Vector3::y, &Vector3::z};
};
template <>
struct Parts<Quaternion> {
  using Part = float;
  static constexpr const char* kNames[] = {"x", "y", "z", "w"};
  static constexpr Part Quaternion::*kMembers[] = {&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w};
};
template <>
struct Parts<Color> {
  using Part = float;
  static constexpr const char* kNames[] = {"r", "g", "b", "a"};
  static constexpr Part Color::*kMembers[] = {&Color::r, &Color::g, &Color::b, &Color::a};
};
template <>
struct Parts<Color32> {
  using Part = uint8_t;
  static constexpr const char* kNames[] = {"r", "g", "b", "a"};
  static constexpr Part Color32::*kMembers[] = {&Color32::r, &Color32::g, &Color32::b, &Color32::a};
};

template <class T>
inline constexpr std::size_t kPartCount = std::size(Parts<T>::kNames);

// Calls f(name, part) for each part in order; `part` is a reference to the
// value's member (const when `value` is).
template <class T, class F>
void EachPart(T& value, F&& f) {
  using P = Parts<std::remove_const_t<T>>;
  for (std::size_t i = 0; i < std::size(P::kNames); ++i) f(P::kNames[i], value.*P::kMembers[i]);
}

// The part of `value` named `name`, or null when it has none of that name.
template <class T>
typename Parts<T>::Part* FindPart(T& value, std::string_view name) {
  for (std::size_t i = 0; i < kPartCount<T>; ++i)
    if (name == Parts<T>::kNames[i]) return &(value.*Parts<T>::kMembers[i]);
  return nullptr;
}

}  // namespace Engine
