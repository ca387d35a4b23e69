// A whole autoplayed game of the real scene, headless: a picture for each
// step of the game, each different, and sound while things are poured.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "gameplay/SlimeProgram.h"
#include "persistence/TempDir.h"
#include "tests/app/ProgramRunTest.h"

namespace {

const std::vector<std::string> kSteps = {"Water",      "Borax",   "Spoon",      "Brass",      "ColorBottle",
                                         "ColorSpoon", "ColorBottleRainBow", "Dragger", "SlimeResult"};

// The objects the game is played with that a scene's text does not name:
// the bowl and every step's tool.
std::vector<std::string> MissingFromTheScene(const std::string& sceneText) {
  std::vector<std::string> missing;
  std::vector<std::string> played = kSteps;
  played.insert(played.begin() + 1, "Cup");
  for (const std::string& name : played)
    if (sceneText.find("\"" + name + "\"") == std::string::npos) missing.push_back(name);
  return missing;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
};

Picture Load(const std::string& file) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
  if (data) p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

double ShareDifferent(const Picture& a, const Picture& b) {
  if (a.px.size() != b.px.size() || a.px.empty()) return 1;
  size_t differ = 0, n = a.px.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.px[i * 3 + c] - b.px[i * 3 + c]));
    differ += d > 30;
  }
  return static_cast<double>(differ) / n;
}

class FullGame : public ::testing::Test {
protected:
  void SetUp() override {
    // A scene that lost what the game plays is a failure, never a skip.
    ASSERT_EQ(MissingFromTheScene(SlimeTest::ReadFile(SLIME_ASSET_DIR "/scenes/slime.json")),
              std::vector<std::string>{})
        << "the scene lacks objects the game is played with";
    ProgramRun::NoDisplay();
    status_ = ProgramRun::Run({"--autoplay", "--screenshots", dir_.File("shots"), "--wav", dir_.File("run.wav"),
                               "--trace", dir_.File("trace.jsonl"), "--data-dir", dir_.File("data"), "--no-colour"});
    ASSERT_EQ(status_, 0);
    std::regex name("([0-9]{3})-(.+)\\.png");
    for (auto& e : std::filesystem::directory_iterator(dir_.File("shots"))) {
      std::smatch m;
      std::string f = e.path().filename().string();
      if (std::regex_match(f, m, name)) shots_[std::stoi(m[1])] = m[2];
    }
  }
  std::string Shot(int number) const {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    return dir_.File("shots/" + std::string(prefix) + shots_.at(number) + ".png");
  }

  TempDir dir_;
  int status_ = -1;
  std::map<int, std::string> shots_;  // number -> object name
};

TEST_F(FullGame, EachOfTheNineStepsHasItsOwnPicture) {
  std::map<std::string, int> first;
  for (auto& [number, object] : shots_)
    if (!first.count(object)) first[object] = number;
  for (const std::string& step : kSteps) EXPECT_TRUE(first.count(step)) << "no picture of " << step;
  EXPECT_TRUE(first.count("Restart")) << "no picture at the end of the game";
  EXPECT_TRUE(first.count("End"));
  // In the order of the game.
  for (size_t i = 1; i < kSteps.size(); ++i)
    if (first.count(kSteps[i - 1]) && first.count(kSteps[i])) {
      EXPECT_LT(first[kSteps[i - 1]], first[kSteps[i]]);
    }

  std::vector<Picture> pictures;
  for (const std::string& step : kSteps)
    if (first.count(step)) pictures.push_back(Load(Shot(first[step])));
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_EQ(pictures[i].w, 540) << kSteps[i];
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(ShareDifferent(pictures[i], pictures[j]), 0.01) << kSteps[i] << " and " << kSteps[j] << " look the same";
  }
}

TEST_F(FullGame, TheRecordingSoundsDuringThePoursAndIsSilentBeforeTheFirst) {
  std::vector<short> sound = ProgramRun::WavSamples(dir_.File("run.wav"));
  ASSERT_FALSE(sound.empty());
  int pours = 0;
  long lastFrame = 0;
  double firstSound = -1;
  for (const auto& j : SlimeTest::ReadTrace(dir_.File("trace.jsonl"))) {
    lastFrame = std::max(lastFrame, j.value("frame", 0L));
    std::string clip = j.value("clip", "");
    if (j.value("event", "") == "sound" && firstSound < 0) firstSound = j["time"].get<double>() - 1.0 / 60;
    if (j.value("event", "") != "sound" || (clip != "addWater" && clip != "onPowder" && clip != "onOil")) continue;
    ++pours;
    // The frame that started it ends at "time"; look at the 0.3 s from its start.
    double start = j["time"].get<double>() - 1.0 / 60;
    size_t a = static_cast<size_t>(start * 44100), b = std::min(sound.size(), a + 44100 * 3 / 10);
    ASSERT_LT(a, b) << clip << " at " << start << " s is past the recording's end";
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(sound[i]) * sound[i];
    double rms = std::sqrt(sum / static_cast<double>(b - a));
    EXPECT_GT(rms, 300) << clip << " at " << start << " s";
  }
  EXPECT_GE(pours, 3) << "water, borax and colour are poured";
  // Nothing plays until the first sound: the recording is silent up to there.
  ASSERT_GT(firstSound, 0.5) << "the game makes its first sound when the water is poured";
  size_t quietEnd = static_cast<size_t>(firstSound * 44100) - 64;
  for (size_t i = 0; i < quietEnd && i < sound.size(); ++i)
    ASSERT_EQ(sound[i], 0) << "a sound at " << static_cast<double>(i) / 44100 << " s, before anything played";
  // Game time: the recording lasts as long as the frames played (within the last frame or two).
  EXPECT_NEAR(static_cast<double>(sound.size()) / 44100, lastFrame / 60.0, 2.0 / 60);
}

TEST_F(FullGame, TheMixOfTheWholeGameNeverReachesFullScale) {
  std::vector<short> sound = ProgramRun::WavSamples(dir_.File("run.wav"));
  ASSERT_FALSE(sound.empty());
  int loudest = 0;
  size_t at = 0;
  for (size_t i = 0; i < sound.size(); ++i)
    if (std::abs(sound[i]) > loudest) loudest = std::abs(sound[i]), at = i;
  // Below -1 dBFS: a pour, a click and the chime together keep some room.
  EXPECT_LT(loudest, 29200) << "at " << static_cast<double>(at) / 44100 << " s";
}

}  // namespace

// A scene whose tool was renamed, or that lost its bowl, is named as lacking
// them, so the whole-game test fails instead of passing without playing.
TEST(FullGameScene, ARenamedOrMissingObjectIsNamed) {
  const std::string scene = SlimeTest::ReadFile(SLIME_ASSET_DIR "/scenes/slime.json");
  ASSERT_EQ(MissingFromTheScene(scene), std::vector<std::string>{});
  struct Case {
    std::string from, to;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"\"Water\"", "\"WaterJug\"", {"Water"}},
      {"\"Cup\"", "\"Bowl\"", {"Cup"}},
      {"\"Dragger\"", "\"Stretcher\"", {"Dragger"}},
  };
  for (const Case& c : cases) {
    std::string changed = scene;
    for (std::size_t at = changed.find(c.from); at != std::string::npos; at = changed.find(c.from, at + c.to.size()))
      changed.replace(at, c.from.size(), c.to);
    EXPECT_EQ(MissingFromTheScene(changed), c.missing) << c.from;
  }
  EXPECT_EQ(MissingFromTheScene("{}").size(), kSteps.size() + 1);
}
