// A whole game in the desktop window on a private X server, played with the
// mouse and two fingers, or with the mouse alone (the slime stretched by a
// sideways drag, which the window turns into two fingers), as SDL events:
// the autoplay player decides where to press, and every press, move,
// release and finger reaches the game only through the window's own event
// queue. The frames are not paced (each lasts
// a sixtieth of a second of game time), so the game runs at full speed.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Gestures.h"
#include "persistence/TempDir.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Trace.h"
#include "tests/platform/FixedFrames.h"
#include "tests/platform/RenderDisplay.h"
#include "tests/platform/SdlEvents.h"
#include "support/Succeeds.h"

namespace {

using Engine::Vector2;

// Turns the player's gestures (game screen points) into SDL mouse and touch
// events at the window points where the game shows those points.
class ThroughSdl : public App::Gestures::Route {
public:
  explicit ThroughSdl(Backends::DesktopBackend& window) : window_(window) {}

  void Pointer(Vector2 screen, bool held) override {
    auto [x, y] = WindowPoint(screen);
    Push(SdlEvents::Mouse(SDL_MOUSEMOTION, x, y));
    if (held != held_) {
      Push(SdlEvents::Mouse(held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x, y));
      held_ = held;
      ++clicks;
    }
  }

  void Fingers(const std::vector<std::pair<int, Vector2>>& fingers) override {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.window(), &ww, &wh);
    std::map<int, Vector2> now(fingers.begin(), fingers.end());
    for (auto& [id, p] : down_)
      if (!now.count(id)) Push(Finger(SDL_FINGERUP, id, p, ww, wh));
    for (auto& [id, p] : now) Push(Finger(down_.count(id) ? SDL_FINGERMOTION : SDL_FINGERDOWN, id, p, ww, wh));
    if (!now.empty() && down_.empty()) ++touches;
    down_ = std::move(now);
  }

  int clicks = 0, touches = 0;

private:
  std::pair<int, int> WindowPoint(Vector2 screen) const {
    const Backends::WindowLayout& l = window_.layout();
    return {l.gameX + static_cast<int>(screen.x), l.gameY + l.gameHeight - static_cast<int>(screen.y)};
  }
  SDL_Event Finger(Uint32 type, int id, Vector2 screen, int ww, int wh) const {
    auto [x, y] = WindowPoint(screen);
    return SdlEvents::Finger(type, id, x, y, ww, wh);
  }
  static void Push(SDL_Event e) { SdlEvents::Push(e); }

  Backends::DesktopBackend& window_;
  bool held_ = false;
  std::map<int, Vector2> down_;
};

struct Way {
  const char* name;
  App::Autoplay::Stretching stretching;
  int touches;  // two-finger touches the window saw
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class WindowGame : public ::testing::TestWithParam<Way> {};

TEST_P(WindowGame, AWholeGameIsPlayedFromTheWaterCupToTheRestart) {
  const Way& way = GetParam();
  RenderDisplay display;
  std::string why;
  if (!display.Open(why)) GTEST_SKIP() << why;
  RenderDisplay::SystemAllocations quiet;
  auto created = Backends::DesktopBackend::Create();
  ASSERT_TRUE(Succeeds(created));
  Backends::DesktopBackend* window = created->get();
  FixedFrames backend(*window, 1.0f / 60);  // not paced: full speed

  std::vector<std::string> shown;
  Engine::Trace::SetSink([&](const Engine::Trace::Json& j) {
    if (j["event"] == "activate") shown.push_back(j["object"].get<std::string>());
  });
  ASSERT_TRUE(Succeeds(Engine::Runtime::Start(0)));
  ThroughSdl sdl(*window);
  App::Gestures::route = &sdl;
  App::Autoplay player(1, way.stretching);
  int frames = 0;
  // Ticked before each frame, so its events are in the queue when the
  // window polls.
  for (; frames < 60 * 120 && !player.Done(); ++frames) {
    player.Tick();
    ASSERT_TRUE(Succeeds(Engine::Runtime::Frame(&backend)));
  }
  EXPECT_TRUE(player.Done()) << "the game did not reach the restart in " << frames << " frames";
  // The next game begins.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(Succeeds(Engine::Runtime::Frame(&backend)));

  TempDir dir;
  window->RequestScreenshot(dir.File("end.png"));
  ASSERT_TRUE(Succeeds(Engine::Runtime::Frame(&backend)));
  EXPECT_EQ(window->screenshotError(), "");
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(dir.File("end.png").c_str(), &w, &h, &n, 3);
  ASSERT_TRUE(px) << "no screenshot of the window";
  std::vector<unsigned char> colours(px, px + static_cast<size_t>(w) * h * 3);
  stbi_image_free(px);
  EXPECT_GE(h, w) << "the window is portrait";
  size_t distinct = 0;
  for (size_t i = 3; i < colours.size(); i += 3 * 97)
    distinct += colours[i] != colours[0] || colours[i + 1] != colours[1] || colours[i + 2] != colours[2];
  EXPECT_GT(distinct, 100u) << "the screenshot is one flat colour";

  App::Gestures::route = nullptr;
  Engine::Runtime::Shutdown();
  Engine::Trace::SetSink(nullptr);

  // Each tool appeared in its turn, the slime was stretched and finished, and
  // the restart button was pressed: the next game's water cup came back.
  std::vector<std::string> steps = {"Water", "Borax", "Spoon", "Brass", "ColorBottle", "ColorSpoon",
                                    "ColorBottleRainBow", "Dragger", "SlimeResult", "Restart", "Water"};
  auto at = shown.begin();
  for (const std::string& step : steps) {
    at = std::find(at, shown.end(), step);
    ASSERT_NE(at, shown.end()) << step << " never appeared in its turn";
    ++at;
  }
  EXPECT_GE(sdl.clicks, 2 * 7) << "the tools and the restart were pressed and released with the mouse";
  EXPECT_EQ(sdl.touches, way.touches) << "two-finger touches on the window";
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowGame,
                         ::testing::Values(Way{"MouseAndTwoFingers", App::Autoplay::Stretching::TwoFingers, 1},
                                           Way{"MouseAlone", App::Autoplay::Stretching::Mouse, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#endif
