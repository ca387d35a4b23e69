#include "platform/engine/Random.h"

#include <random>

namespace Engine {
namespace {
std::mt19937& Generator() {
  static std::mt19937 g(12345);
  return g;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Generator());
}

float Random::Value() {
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  return d(Generator());
}

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

}  // namespace Engine
