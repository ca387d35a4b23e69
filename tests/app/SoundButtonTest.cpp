// The sound button in the real scene, played by input alone through the
// program: its choice is saved and holds for the next run with the same
// data folder, a muted run records silence while the game plays on, and a
// press that mutes is still heard as a click.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/SlimeProgram.h"
#include "tests/app/ProgramRunTest.h"

namespace {

using SlimeTest::ReadTrace;
using SlimeTest::RunSlime;
using SlimeTest::TestFile;

struct Played {
  std::vector<bool> mutes;  // the "mute" events in order
  std::vector<nlohmann::ordered_json> trace;
  std::vector<short> sound;
};

// One run of the program; the data folder is the same for every run of a test.
Played Play(const std::string& args) {
  const std::string trace = TestFile("trace.jsonl"), wav = TestFile("run.wav");
  SlimeTest::SlimeRun r = RunSlime("--headless --trace '" + trace + "' --wav '" + wav + "' " + args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Played out;
  out.trace = ReadTrace(trace);
  for (const auto& j : out.trace)
    if (j.value("event", "") == "mute") out.mutes.push_back(j["muted"].get<bool>());
  out.sound = ProgramRun::WavSamples(wav);
  return out;
}

std::string TapScript() {
  const std::string script = TestFile("tap.txt");
  SlimeTest::WriteFile(script, "wait 10\ntap SoundButton\nwait 40\n");
  return "--script '" + script + "' --frames 60";
}

// The frame of the first event of a kind (with clip `clip` for sounds), or -1.
long FrameOf(const Played& r, const std::string& event, const std::string& clip = "") {
  for (const auto& j : r.trace)
    if (j.value("event", "") == event && (clip.empty() || j.value("clip", "") == clip)) return j["frame"];
  return -1;
}

int Loudest(const std::vector<short>& s, size_t from, size_t to) {
  int m = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) m = std::max(m, std::abs(static_cast<int>(s[i])));
  return m;
}

TEST(SoundButton, ATapMutesAfterItsClickAndTheChoiceHoldsForTheNextRun) {
  Played first = Play(TapScript());
  ASSERT_EQ(first.mutes, (std::vector<bool>{false, true}));
  long click = FrameOf(first, "sound", "Btn");
  ASSERT_GT(click, 0) << "the tap clicks";
  // The click is heard; 0.25 s later everything is silent.
  const size_t at = static_cast<size_t>((click - 1) * 44100 / 60);
  EXPECT_GT(Loudest(first.sound, at, at + 4410), 1000) << "the click of the press that mutes";
  EXPECT_EQ(Loudest(first.sound, at + 11025, first.sound.size()), 0);

  // The next run starts muted and plays a whole game without a sound heard,
  // though the game plays its sounds as always.
  Played second = Play("--autoplay");
  ASSERT_FALSE(second.mutes.empty());
  EXPECT_TRUE(second.mutes.front());
  EXPECT_GT(FrameOf(second, "sound", "addWater"), 0);
  EXPECT_GT(second.sound.size(), 44100u * 10);
  EXPECT_EQ(Loudest(second.sound, 0, second.sound.size()), 0);

  // A tap turns the sound on again, with its click heard; and that holds too.
  Played third = Play(TapScript());
  EXPECT_EQ(third.mutes, (std::vector<bool>{true, false}));
  long unmuteClick = FrameOf(third, "sound", "Btn");
  ASSERT_GT(unmuteClick, 0);
  const size_t from = static_cast<size_t>((unmuteClick - 1) * 44100 / 60);
  EXPECT_GT(Loudest(third.sound, from, from + 4410), 1000);
  EXPECT_EQ(Play("--frames 5").mutes, (std::vector<bool>{false}));
}

}  // namespace
