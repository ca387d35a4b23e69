// Whole games through input alone: the autoplay player plays four games in
// a row (restart button included), and the trace shows the chain in order
// for each game: the tools revealed and sent away, the step methods, the
// sounds, and the finished pictures going 0, 1, 2, 0. The same is checked
// once in-process and once on the trace file of the `slime` program.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/Autoplay.h"
#include "gameplay/SlimeProgram.h"
#include "gameplay/SlimeWorld.h"
#include "platform/engine/Log.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

const std::set<std::string> kRevealed = {
    "Water",   "Borax",       "Spoon",  "Brass", "ColorBottle", "ColorSpoon", "ColorBottleRainBow",
    "Dragger", "SlimeResult", "Restart"};
const std::set<std::string> kSentAway = {
    "Water", "Borax", "Spoon", "Cup", "ColorBottle", "ColorSpoon", "ColorBottleRainBow", "Brass", "Dragger"};

const Names kReveals = {
    "Water",      "Borax",   "Spoon",       "Brass",  "ColorBottle", "ColorSpoon", "ColorBottleRainBow",
    "ColorSpoon", "Dragger", "SlimeResult", "Restart"};
const Names kSends = {"Water",      "Borax", "Spoon",  "Cup", "ColorBottle", "ColorSpoon", "ColorBottleRainBow",
                      "ColorSpoon", "Brass", "Dragger"};
const Names kSteps = {"Cup.ShowWaterCup",   "Cup.ShowBorax",         "Cup.ShowSpon",
                      "Cup.ShowBrass",      "Brass.ShowColorBottle", "Brass.ShowColorSpoon",
                      "Brass.DisposeSpoon", "Brass.ResetSpoon",      "Brass.ShowColorRainBowSpoon",
                      "Brass.ShowSlime"};
const Names kSounds = {"addWater", "onPowder",     "onSpoon", "Success", "onOil", "onColorSpoon",
                       "onOil",    "onColorSpoon", "Success", "onDrag",  "Win",   "Btn"};

// Checks four games in a trace: split at the scene loads (the first load
// and one per restart).
void CheckFourGames(const std::vector<Json>& lines) {
  std::vector<size_t> loads;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i]["event"] == "scene") loads.push_back(i);
  ASSERT_EQ(loads.size(), 5u) << "the first load and four restarts";
  Names pictures;
  for (size_t g = 0; g < 4; ++g) {
    SCOPED_TRACE("game " + std::to_string(g));
    Names reveals, sends, steps, sounds, chain;
    int flashes = 0;
    for (size_t i = loads[g]; i < loads[g + 1]; ++i) {
      const Json& j = lines[i];
      const std::string event = j["event"].get<std::string>();
      const std::string object = j.contains("object") ? j["object"].get<std::string>() : "";
      if (event == "activate" && kRevealed.count(object)) {
        reveals.push_back(object);
        chain.push_back("+" + object);
      }
      if (event == "deactivate" && kSentAway.count(object)) {
        sends.push_back(object);
        chain.push_back("-" + object);
      }
      if (event == "activate" && object == "Flash") ++flashes;
      if (event == "animation-event") steps.push_back(object + "." + j["method"].get<std::string>());
      if (event == "sound") sounds.push_back(j["clip"].get<std::string>());
      if (event == "sprite" && object == "SlimeResult") pictures.push_back(j["sprite"].get<std::string>());
      if (event == "log") {
        EXPECT_NE(j["level"], "error") << j.dump();
      }
    }
    EXPECT_EQ(reveals, kReveals);
    EXPECT_EQ(sends, kSends);
    EXPECT_EQ(steps, kSteps);
    EXPECT_EQ(sounds, kSounds);
    EXPECT_EQ(flashes, 3) << "at both swaps and with the finished slime";
    // Each tool is sent away only after it was revealed, and before its next reveal.
    std::map<std::string, int> shown;
    for (const std::string& c : chain) {
      int& n = shown[c.substr(1)];
      if (c[0] == '+') {
        EXPECT_EQ(n, 0) << c << " while still shown";
        n = 1;
      } else if (c != "-Cup") {
        EXPECT_EQ(n, 1) << c << " before it was shown";
        n = 0;
      }
    }
  }
  EXPECT_EQ(pictures, (Names{"slime_result_0", "slime_result_1", "slime_result_2", "slime_result_0"}));
}

TEST(WholeGame, FourGamesInARowThroughInputAlone) {
  LogCapture log;
  SlimeWorld w;
  App::Autoplay player(4);
  int frames = w.DriveUntil([&] { player.Tick(); }, [&] { return player.Done(); }, 4 * 4000);
  ASSERT_GT(frames, 0) << "finished " << player.gamesFinished() << " games";
  EXPECT_EQ(player.gamesFinished(), 4);
  CheckFourGames(w.trace.lines);
  for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST(WholeGame, TheProgramPlaysFourGamesAndTracesThemToAFile) {
  ASSERT_TRUE(std::filesystem::exists(SlimeBinary())) << SlimeBinary();
  const std::string trace = TestFile("four-games.jsonl");
  SlimeRun r = RunSlime("--headless --autoplay --games 4 --trace '" + trace + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  CheckFourGames(lines);
}

}  // namespace
