// The game's sound clips as tools/make_sounds.sh writes them: matched by
// loudness (the loudest 0.4 s of each, the whole clip when shorter), the win
// sound at least as loud as the middle clip, and no DC offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "support/Succeeds.h"

namespace {

struct Level {
  double loudest = 0;  // dBFS RMS of the loudest window
  double dc = 0;       // mean sample
};

Level Measure(const Engine::AudioClip& clip) {
  const std::vector<float>& s = clip.samples();
  Level out;
  if (s.empty()) return out;
  const size_t window = std::min(s.size(), static_cast<size_t>(0.4 * clip.frequency));
  const size_t step = std::max<size_t>(1, static_cast<size_t>(clip.frequency) / 200);
  double sum = 0;
  for (float v : s) sum += v;
  out.dc = sum / static_cast<double>(s.size());
  double best = 0;
  for (size_t a = 0; a + window <= s.size(); a += step) {
    double e = 0;
    for (size_t i = a; i < a + window; ++i) e += static_cast<double>(s[i]) * s[i];
    best = std::max(best, e / static_cast<double>(window));
  }
  out.loudest = 10 * std::log10(std::max(best, 1e-12));
  return out;
}

TEST(SoundLevels, EveryClipIsWithinThreeDecibelsOfTheMiddleOneAndTheWinIsNotQuieter) {
  std::map<std::string, Level> levels;
  for (const auto& e : std::filesystem::directory_iterator(SLIME_ASSET_DIR "/sounds")) {
    if (e.path().extension() != ".wav") continue;
    auto clipLoaded = Engine::AudioClip::LoadFromFile(e.path().string());
    ASSERT_TRUE(Succeeds(clipLoaded));
    auto clip = std::move(*clipLoaded);
    levels[e.path().stem().string()] = Measure(*clip);
  }
  ASSERT_GE(levels.size(), 9u);
  ASSERT_TRUE(levels.count("Win"));

  std::vector<double> loud;
  for (auto& [name, l] : levels) loud.push_back(l.loudest);
  std::sort(loud.begin(), loud.end());
  const double median = loud[loud.size() / 2];
  for (auto& [name, l] : levels) {
    EXPECT_NEAR(l.loudest, median, 3.0) << name << ": loudest 0.4 s at " << l.loudest << " dBFS";
    EXPECT_LT(std::abs(l.dc), 1e-3) << name << ": DC offset " << l.dc;
  }
  EXPECT_GE(levels["Win"].loudest, median) << "the reward is quieter than the middle clip";
}

}  // namespace
