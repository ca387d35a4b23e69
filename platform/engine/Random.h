#pragma once
// The engine's random numbers: one seeded generator for the process.
//
//   int i = Random::Range(0, n);    // uniform in [0, n)
//   float f = Random::Value();       // uniform in [0, 1)

#include <cstdint>

namespace Engine {

class Random {
public:
  static int Range(int minInclusive, int maxExclusive);
  static float Value();
  static void Seed(uint32_t seed);
};

}  // namespace Engine
