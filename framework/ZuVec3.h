#pragma once
// Vector3 helpers. Every operation is static and returns a new vector; the
// flags pick the components an operation touches, the others pass through.
//
//   Vector3 p = ZuVec3::set(world, NAN, NAN, 0.f);   // keep x and y, z = 0
//   Vector3 c = ZuVec3::clamp(p, lo, hi);            // per component
//
// There is no `neg` for Vector3 and no `clamp` for Vector2.

#include "platform/engine/Math.h"

namespace Vesk {

class ZuVec3 {
public:
  // Each component replaced by the argument; a NaN argument keeps it.
  static Engine::Vector3 set(Engine::Vector3 vector, float x, float y, float z);
  static Engine::Vector3 abs(Engine::Vector3 self, bool x, bool y, bool z);
  // self + (target - self) * t, with t clamped to 0..1.
  static Engine::Vector3 lerp(Engine::Vector3 self, Engine::Vector3 target, float t);
  // Selected components rounded halves to even.
  static Engine::Vector3 round(Engine::Vector3 self, bool x, bool y, bool z);
  static Engine::Vector3 floor(Engine::Vector3 self, bool x, bool y, bool z);
  // ZuFloat::clamp per component: lower bound first, NaN passes through.
  static Engine::Vector3 clamp(Engine::Vector3 vector, Engine::Vector3 min, Engine::Vector3 max);
};

}  // namespace Vesk
