/*
 * Serves the engine's draws from one Mersenne Twister with a fixed starting seed, restored on a
 * process reset, so the same calls in the same order repeat their results.
 */
#include "platform/engine/Random.h"

#include <random>

#include "platform/base/ProcessStatics.h"

namespace Engine {
namespace {
std::mt19937& Generator() {
  constexpr std::uint32_t kSeed = 12345;
  static std::mt19937 g(kSeed);
  static const bool forgettable = ProcessStatics::OnReset([] { g.seed(kSeed); });
  (void)forgettable;
  return g;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range gives the minimum without advancing the generator.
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
