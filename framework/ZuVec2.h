#pragma once
// Vector2 helpers. Every operation is static and returns a new vector; the
// flags pick the components an operation touches, the others pass through.
//
//   Vector2 v = ZuVec2::set(p, NAN, 0.f);          // keep x, put y at 0
//   Vector2 r = ZuVec2::round({2.5f, 1.5f}, true, false);   // (2, 1.5)
//   Vector2 n = ZuVec2::neg({3, -4}, true, true);  // (-3, -4)

#include "platform/engine/Math.h"

namespace Vesk {

class ZuVec2 {
public:
  // Each component replaced by the argument; a NaN argument keeps it.
  static Engine::Vector2 set(Engine::Vector2 vector, float x, float y);
  static Engine::Vector2 abs(Engine::Vector2 self, bool x, bool y);
  // Selected components become -|c| (made non-positive, not sign-flipped).
  static Engine::Vector2 neg(Engine::Vector2 self, bool x, bool y);
  // self + (target - self) * t, with t clamped to 0..1.
  static Engine::Vector2 lerp(Engine::Vector2 self, Engine::Vector2 target, float t);
  // Selected components rounded halves to even.
  static Engine::Vector2 round(Engine::Vector2 self, bool x, bool y);
  static Engine::Vector2 floor(Engine::Vector2 self, bool x, bool y);
};

}  // namespace Vesk
