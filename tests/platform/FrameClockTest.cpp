// The windowed backends' frame clock: the first frame, measured frames, and
// stalls and bursts that never become unreasonable game steps.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/FrameClock.h"

using Backends::FrameClock;

namespace {

// Feeds a FrameClock start times in seconds and checks the duration each Tick returns, then when
// Due says the next frame may start. Each run uses a fresh clock, and its ticks and durations pair
// up by index.
struct Frames {
  const char* name;
  std::vector<double> ticks;      // seconds at the start of each frame; negative: Restart() before it
  std::vector<float> durations;   // what each tick returns
};

void PrintTo(const Frames& r, std::ostream* os) { *os << r.name; }

class FrameClockRuns : public ::testing::TestWithParam<Frames> {};

TEST_P(FrameClockRuns, GivesEachFrameItsDuration) {
  const Frames& r = GetParam();
  FrameClock clock;
  ASSERT_EQ(r.ticks.size(), r.durations.size());
  for (size_t i = 0; i < r.ticks.size(); ++i) {
    double t = r.ticks[i];
    // The sign is only a marker: -60.0 restarts the clock and then ticks at 60.0, which must count
    // as a first frame.
    if (t < 0) {
      clock.Restart();
      t = -t;
    }
    EXPECT_FLOAT_EQ(clock.Tick(t, 1.0 / 30), r.durations[i]) << "frame " << i;
  }
}

// After the stall from 10.0 to 12.5 is cut to 0.1, the tick at 12.51 gives 0.01, so the clock
// measures from the real time and not from the shortened one.
INSTANTIATE_TEST_SUITE_P(
    , FrameClockRuns,
    ::testing::Values(Frames{"FirstFrameIsOnePeriod", {100.0}, {1.0f / 30}},
                      Frames{"LaterFramesAreMeasured", {10.0, 10.02, 10.05}, {1.0f / 30, 0.02f, 0.03f}},
                      Frames{"AStallIsATenthOfASecond", {10.0, 12.5, 12.51}, {1.0f / 30, 0.1f, 0.01f}},
                      Frames{"TwoFramesAtOnceAreAMillisecondApart", {10.0, 10.0, 10.0004}, {1.0f / 30, 0.001f, 0.001f}},
                      Frames{"AClockGoingBackIsTheShortestFrame", {10.0, 9.0}, {1.0f / 30, 0.001f}},
                      Frames{"ARestartMakesAFirstFrameAgain", {10.0, 10.02, -60.0, 60.04}, {1.0f / 30, 0.02f, 1.0f / 30, 0.04f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, TheNextFrameIsDueOnePeriodAfterThePreviousOneAndAtOnceAtFirst) {
  FrameClock clock;
  EXPECT_FALSE(clock.started());
  EXPECT_DOUBLE_EQ(clock.Due(5.0, 0.25), 5.0);
  clock.Tick(5.0, 0.25);
  EXPECT_TRUE(clock.started());
  // Counted from the tick at 5.0 and not from the 5.1 passed in, so 5.25.
  EXPECT_DOUBLE_EQ(clock.Due(5.1, 0.25), 5.25);
  clock.Restart();
  EXPECT_DOUBLE_EQ(clock.Due(7.0, 0.25), 7.0);
}

}  // namespace
