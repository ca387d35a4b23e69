// What the program's console shows: a player at a window sees warnings and
// errors only, a headless run (the maker's) every line, and --log chooses
// for either; the trace keeps every line whatever the console shows.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/TempDir.h"
#include "tests/app/ProgramRunTest.h"
#if SLIME_HAS_SDL
#include "tests/platform/RenderDisplay.h"
#endif

namespace {

// An information line every run writes, twice a second (the settings
// assets' notices come only once per process).
const char* const kInfoLines[] = {"Banner not ready."};

struct Outcome {
  int status = -1;
  std::string console;  // standard error
  std::string trace;
};

Outcome Play(std::vector<std::string> args) {
  TempDir dir;
  args.insert(args.end(), {"--frames", "60", "--data-dir", dir.File("data"), "--no-colour", "--trace",
                           dir.File("trace.jsonl")});
  Outcome run;
  testing::internal::CaptureStderr();
  run.status = ProgramRun::Run(args);
  run.console = testing::internal::GetCapturedStderr();
  std::ifstream in(dir.File("trace.jsonl"));
  std::stringstream text;
  text << in.rdbuf();
  run.trace = text.str();
  return run;
}

void ExpectInfoLines(const Outcome& run, bool onConsole) {
  EXPECT_EQ(run.status, 0) << run.console;
  for (const char* line : kInfoLines)
    EXPECT_EQ(run.console.find(std::string(line) + "\n") != std::string::npos, onConsole) << line << "\n" << run.console;
  EXPECT_NE(run.trace.find(R"("level":"info","text":"Banner not ready.")"), std::string::npos) << "the trace keeps it";
}

TEST(Console, HeadlessShowsEveryLineUnlessToldOtherwise) {
  ProgramRun::NoDisplay();
  ExpectInfoLines(Play({}), true);
  ExpectInfoLines(Play({"--log", "warning"}), false);
}

#if SLIME_HAS_SDL
TEST(Console, AWindowShowsWarningsAndErrorsUnlessAskedForInformation) {
  RenderDisplay display;
  std::string why;
  if (!display.Open(why)) GTEST_SKIP() << why;
  RenderDisplay::SystemAllocations quiet;
  Outcome window = Play({"--autoplay"});
  ExpectInfoLines(window, false);
  EXPECT_EQ(window.console.find("headless"), std::string::npos) << "a window run ends with no summary";
  ExpectInfoLines(Play({"--autoplay", "--log", "info"}), true);
}
#endif

}  // namespace
