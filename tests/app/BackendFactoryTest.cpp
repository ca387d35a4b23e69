// Picking the backend: a window with a display, headless without one, when
// told, or when recording; a window that cannot open falls back to headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/BackendFactory.h"
#include "persistence/TempDir.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"
#include "tests/app/ProgramRunTest.h"
#include "tests/platform/RenderDisplay.h"
#include "support/Succeeds.h"
#if SLIME_HAS_SDL
#include "platform/backend/desktop/DesktopBackend.h"
#endif

namespace {

using ProgramRun::NoDisplay;

// Checks the flag and the real type of the backend, so a choice where the two disagree fails.
bool Headless(const App::BackendChoice& c) {
  return !c.windowed && dynamic_cast<Backends::HeadlessBackend*>(c.backend.get()) != nullptr;
}

// Reading the duration back from the backend shows that the option was passed on. finish has to
// succeed even with nothing recorded.
TEST(BackendFactory, WithoutADisplayTheRunIsHeadlessWithTheFrameDuration) {
  NoDisplay();
  EXPECT_FALSE(App::DisplayNamed());
  App::Options o;
  o.frameDuration = 0.04f;
  Engine::Result<App::BackendChoice> c = App::MakeBackend(o);
  ASSERT_TRUE(Succeeds(c));
  EXPECT_TRUE(Headless(*c));
  EXPECT_FLOAT_EQ(c->backend->FrameDuration(), 0.04f);
  EXPECT_TRUE(c->finish());
}

// NoDisplay comes before setenv, or a DISPLAY from the surrounding session could make this pass by
// itself.
TEST(BackendFactory, AWaylandDisplayCountsAsADisplay) {
  NoDisplay();
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_TRUE(App::DisplayNamed());
}

// Each case sets a single option, so each has to be enough by itself to keep the run headless.
struct Forced {
  const char* name;
  bool headless;
  bool screenshots;
  bool wav;
};

class BackendFactoryForced : public ::testing::TestWithParam<Forced> {};

// With a display named (that could not even be opened), these options stay
// headless without trying: nothing is logged.
TEST_P(BackendFactoryForced, StaysHeadlessWithoutTryingAWindow) {
  const Forced& f = GetParam();
  TempDir dir;
  setenv("DISPLAY", ":9876", 1);
  App::Options o;
  o.headless = f.headless;
  if (f.screenshots) o.screenshots = dir.File("shots");
  if (f.wav) o.wav = dir.File("run.wav");
  // The capture has to start before MakeBackend. A window that fails to open also ends in a
  // headless backend, so only the empty log tells that none was tried.
  Engine::LogCapture log;
  Engine::Result<App::BackendChoice> c = App::MakeBackend(o);
  ASSERT_TRUE(Succeeds(c));
  EXPECT_TRUE(Headless(*c));
  EXPECT_TRUE(log.Lines().empty());
  Engine::Status finished = c->finish();
  EXPECT_TRUE(Succeeds(finished));
}

// GoogleTest finds this by argument-dependent lookup and shows the case name in messages instead
// of the bytes of the struct.
void PrintTo(const Forced& f, std::ostream* os) { *os << f.name; }

// The names become the ends of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, BackendFactoryForced,
                         ::testing::Values(Forced{"HeadlessOption", true, false, false},
                                           Forced{"Screenshots", false, true, false}, Forced{"Wav", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The error has to come from MakeBackend itself, so a bad path is known before the run starts and
// not at finish.
TEST(BackendFactory, AnOutputThatCannotBeMadeIsAnErrorNamingIt) {
  NoDisplay();
  App::Options o;
  o.wav = "/nonexistent-folder/run.wav";
  Engine::Result<App::BackendChoice> c = App::MakeBackend(o);
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().message, "/nonexistent-folder/run.wav: cannot write the WAV file");
}

// Asks for both recordings in one run, which shows that they work together. Only the existence of
// the files is checked, not what they hold.
TEST(BackendFactory, FinishingWritesTheRecordings) {
  NoDisplay();
  TempDir dir;
  App::Options o;
  o.screenshots = dir.File("shots");
  o.wav = dir.File("run.wav");
  Engine::Result<App::BackendChoice> c = App::MakeBackend(o);
  ASSERT_TRUE(Succeeds(c));
  c->backend->Present();
  Engine::Status finished = c->finish();
  ASSERT_TRUE(Succeeds(finished));
  EXPECT_TRUE(std::ifstream(dir.File("shots/001-End.png")).good());
  EXPECT_TRUE(std::ifstream(dir.File("run.wav")).good());
}

#if SLIME_HAS_SDL

TEST(BackendFactory, ADisplayThatCannotBeOpenedFallsBackToHeadlessWithAWarning) {
  NoDisplay();
  setenv("DISPLAY", ":9876", 1);
  // Pinning the driver to x11 keeps SDL from choosing another one that could work without this
  // display.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  Engine::LogCapture log;
  // The optional lets MakeBackend run inside the scope of quiet while its result outlives that
  // scope.
  std::optional<Engine::Result<App::BackendChoice>> c;
  {
    RenderDisplay::SystemAllocations quiet;
    c.emplace(App::MakeBackend(App::Options{}));
  }
  ASSERT_TRUE(Succeeds(*c));
  EXPECT_TRUE(Headless(**c));
  EXPECT_TRUE(log.Contains("cannot open a window")) << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains("running without a window"));
}

// Skips, with the reason, where no test display can be opened, so a pass needs a real window.
TEST(BackendFactory, WithADisplayTheGameOpensItsWindow) {
  RenderDisplay display;
  std::string why;
  if (!display.Open(why)) GTEST_SKIP() << why;
  RenderDisplay::SystemAllocations quiet;
  Engine::Result<App::BackendChoice> c = App::MakeBackend(App::Options{});
  ASSERT_TRUE(Succeeds(c));
  EXPECT_TRUE(c->windowed);
  EXPECT_NE(dynamic_cast<Backends::DesktopBackend*>(c->backend.get()), nullptr);
  EXPECT_TRUE(c->finish());
  // The window is closed after finish has run and while quiet and display are still in scope.
  c->backend.reset();
}

#endif

}  // namespace
