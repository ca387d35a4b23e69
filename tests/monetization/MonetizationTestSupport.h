#pragma once
// Shared helpers of the monetization tests: the fixture folder with its own
// settings assets and scenes, the exact texts of coloured log lines, and the
// fixture's ad-unit ids.
//
//   UseFixtureAssets();                       // Assets::Root() = tests/fixtures/monetization
//   EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob"}));

#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"

namespace MonetizationTest {

using Lines = std::vector<std::string>;

// The ad-unit ids of tests/fixtures/monetization/resources/AdMob.json.
inline const std::string kTopId = "ca-app-pub-1111111111111111/1111111111";
inline const std::string kBottomId = "ca-app-pub-2222222222222222/2222222222";
inline const std::string kInterstitialId = "ca-app-pub-3333333333333333/3333333333";
inline const std::string kRewardId = "ca-app-pub-4444444444444444/4444444444";

inline void UseFixtureAssets() { Engine::Assets::Root() = SLIME_FIXTURE_DIR "/monetization"; }

inline std::string Blue(const std::string& text) { return "<color=#0000ffff>" + text + "</color>"; }
inline std::string Red(const std::string& text) { return "<color=#ff0000ff>" + text + "</color>"; }
inline std::string RedTag(const std::string& text) { return "<color=#FF0000>" + text + "</color>"; }

// Lines of the capture whose level is `level`.
inline Lines LinesAt(const Engine::LogCapture& log, Engine::LogLevel level) {
  Lines out;
  for (const auto& line : log.Lines())
    if (line.level == level) out.push_back(line.text);
  return out;
}

}  // namespace MonetizationTest
