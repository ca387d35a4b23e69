// The desktop window on a real X server (a private Xvfb): it draws the
// scene, letterboxes, takes screenshots, turns mouse, keys and fingers into
// the game's input, and raises pause and quit.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <SDL.h>
#include <stb_image.h>

#include <string>

#include "persistence/TempDir.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "tests/platform/RenderDisplay.h"
#include "tests/platform/SdlEvents.h"
#include "tests/platform/RenderScene.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    std::string why;
    if (!display_.Open(why)) GTEST_SKIP() << why;
    auto created = Backends::DesktopBackend::Create();
    ASSERT_TRUE(Succeeds(created));
    backend_ = std::move(*created);
  }
  void TearDown() override { backend_.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Succeeds(Runtime::Frame(backend_.get())));
  }
  static void Push(SDL_Event e) { SdlEvents::Push(e); }
  static void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    Push(e);
  }
  static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    Push(SdlEvents::Mouse(type, x, y, button));
  }
  static void Window_(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Color32 At(int x, int y) const {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      return {p[0], p[1], p[2], 255};
    }
  };
  Picture Screenshot() {
    TempDir dir;
    backend_->RequestScreenshot(dir.File("shot.png"));
    Frames(1);
    EXPECT_EQ(backend_->screenshotError(), "");
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(dir.File("shot.png").c_str(), &pic.w, &pic.h, &n, 4);
    EXPECT_TRUE(data) << "no screenshot written";
    if (data) pic.px.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 4);
    stbi_image_free(data);
    return pic;
  }

  // The X and bus libraries allocate as the window opens and as events
  // arrive; sanitized builds check these tests for memory errors, not leaks.
  RenderDisplay::SystemAllocations quiet_;
  RenderDisplay display_;
  std::unique_ptr<Backends::DesktopBackend> backend_;
};

TEST_F(Window, DrawsTheSceneWhereTheCameraPutsItAndLetterboxes) {
  Camera* cam = RenderScene::Camera({0, 0, -10}, 5, Color{0, 0, 1, 1});
  auto red = RenderScene::Solid("red", 128, 128, {255, 0, 0, 255});
  RenderScene::SpriteObject("Red", red.get(), {1, 2, 0});
  Frames(3);
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);

  Picture shot = Screenshot();
  ASSERT_EQ(shot.w, backend_->layout().drawW);
  ASSERT_EQ(shot.h, backend_->layout().drawH);
  float k = static_cast<float>(shot.w) / Screen::width;  // drawable pixels per game pixel
  Vector3 s = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_TRUE(RenderScene::Near(shot.At(static_cast<int>(s.x * k), static_cast<int>((Screen::height - s.y) * k)),
                                {255, 0, 0, 255}, 8));
  EXPECT_TRUE(RenderScene::Near(shot.At(5, 5), {0, 0, 255, 255}, 8)) << "the camera's background";

  // A square window: the game keeps 9:16 in the middle, black bars around it.
  SDL_SetWindowSize(backend_->window(), 800, 800);
  for (int i = 0; i < 30 && Screen::width != 450; ++i) Frames(1);
  ASSERT_EQ(Screen::width, 450);
  ASSERT_EQ(Screen::height, 800);
  Picture boxed = Screenshot();
  ASSERT_EQ(boxed.w, 800 * boxed.h / 800);
  int bar = backend_->layout().drawX;
  EXPECT_GT(bar, 100);
  EXPECT_TRUE(RenderScene::Near(boxed.At(bar / 2, boxed.h / 2), {0, 0, 0, 255}, 8)) << "the left bar";
  EXPECT_TRUE(RenderScene::Near(boxed.At(boxed.w - bar / 2, boxed.h / 2), {0, 0, 0, 255}, 8)) << "the right bar";
  EXPECT_TRUE(RenderScene::Near(boxed.At(bar + 5, 5), {0, 0, 255, 255}, 8)) << "the game area";
  s = cam->WorldToScreenPoint({1, 2, 0});
  k = static_cast<float>(backend_->layout().drawW) / Screen::width;
  EXPECT_TRUE(RenderScene::Near(
      boxed.At(bar + static_cast<int>(s.x * k), backend_->layout().drawY + static_cast<int>((Screen::height - s.y) * k)),
      {255, 0, 0, 255}, 8));
}

TEST_F(Window, TheMouseIsThePointerInTheGamesScreenSpace) {
  Frames(1);
  const Backends::WindowLayout& l = backend_->layout();
  Mouse(SDL_MOUSEMOTION, 100, 200);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(l.ToScreen(100, 200)));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, static_cast<float>(Screen::height - 200), 0));
  Mouse(SDL_MOUSEMOTION, 150, 260);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(150, static_cast<float>(Screen::height - 260), 0));
  Mouse(SDL_MOUSEBUTTONUP, 150, 260);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Pressed and released between two frames: the game still sees the press, then the release.
  Mouse(SDL_MOUSEBUTTONDOWN, 150, 260);
  Mouse(SDL_MOUSEBUTTONUP, 150, 260);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// Autoplay feeds the game from the input hook; the window's own mouse must
// not undo its press every frame.
TEST_F(Window, WithoutPlayerInputTheHooksPressHolds) {
  backend_->SetPlayerInput(false);
  Runtime::inputHook = [] { Input::FeedMouse({200, 300}, true); };
  Mouse(SDL_MOUSEMOTION, 10, 10);
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  for (int i = 0; i < 3; ++i) {
    Mouse(SDL_MOUSEMOTION, 20 + i, 10);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "frame " << i;
    EXPECT_FALSE(Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0)) << "frame " << i;
    EXPECT_EQ(Input::mousePosition(), Vector3(200, 300, 0));
  }
  Runtime::inputHook = nullptr;
}

TEST_F(Window, HoldingSOrTheRightButtonAddsAMirroredSecondFinger) {
  Frames(1);
  Mouse(SDL_MOUSEMOTION, 120, 500);
  Key(SDLK_s, true);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, static_cast<float>(Screen::height - 500)));
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(static_cast<float>(Screen::width - 120), static_cast<float>(Screen::height - 500)));
  EXPECT_TRUE(Input::GetMouseButton(0)) << "finger 0 is the pointer";

  // Moving the mouse left moves the mirror right: the two fingers part.
  Mouse(SDL_MOUSEMOTION, 100, 500);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_LT(Input::GetTouch(0).deltaPosition.x, 0);
  EXPECT_GT(Input::GetTouch(1).deltaPosition.x, 0);

  Key(SDLK_s, false);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  Mouse(SDL_MOUSEBUTTONDOWN, 100, 500, SDL_BUTTON_RIGHT);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  Mouse(SDL_MOUSEBUTTONUP, 100, 500, SDL_BUTTON_RIGHT);
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0);
}

// The system took the input away (SDL2 reports no cancelled touch): the
// mouse and the fingers go back to where the game saw them land and are let
// go there, so what they held is not dropped where they were.
TEST_F(Window, LosingTheFocusCancelsWhatIsHeld) {
  Frames(1);
  Mouse(SDL_MOUSEMOTION, 100, 200);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frames(1);
  Mouse(SDL_MOUSEMOTION, 300, 600);
  Frames(1);
  Window_(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, static_cast<float>(Screen::height - 200), 0));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, static_cast<float>(Screen::height - 200), 0));

  const int w = Screen::width, h = Screen::height;  // the window's points
  Push(SdlEvents::Finger(SDL_FINGERDOWN, 5, w / 4, h / 2, w, h));
  Frames(1);
  Push(SdlEvents::Finger(SDL_FINGERMOTION, 5, w * 3 / 4, h / 2, w, h));
  Frames(1);
  Window_(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(static_cast<float>(w / 4), static_cast<float>(h - h / 2)));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(Window, FingersAreTouchesInTheOrderTheyLanded) {
  Frames(1);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 71;
  e.tfinger.x = 0.75f;
  e.tfinger.y = 0.5f;
  Push(e);
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.25f;
  Push(e);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.75f * Screen::width, 0.5f * Screen::height));
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(0.25f * Screen::width, 0.5f * Screen::height));
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 71;
  Push(e);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_NE(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(Window, MMutesMinimisingPausesAndClosingQuits) {
  Frames(1);
  EXPECT_FALSE(backend_->muted());
  Key(SDLK_m, true);
  Key(SDLK_m, false);
  Frames(1);
  EXPECT_TRUE(backend_->muted());
  EXPECT_STREQ(SDL_GetWindowTitle(backend_->window()), "slime (muted)");
  Key(SDLK_m, true);
  Frames(1);
  EXPECT_FALSE(backend_->muted());

  Window_(SDL_WINDOWEVENT_MINIMIZED);
  Frames(1);
  EXPECT_TRUE(Application::isPaused);
  Window_(SDL_WINDOWEVENT_RESTORED);
  Frames(1);
  EXPECT_FALSE(Application::isPaused);

  EXPECT_FALSE(backend_->QuitRequested());
  Window_(SDL_WINDOWEVENT_CLOSE);
  Frames(1);
  EXPECT_TRUE(backend_->QuitRequested());
  EXPECT_TRUE(Application::isQuitting);
  EXPECT_TRUE(Application::quitRequested);
}

// A virtual X server draws OpenGL on the processor: the window's frames are
// then drawn by the engine's own software renderer (what it draws is checked
// by the picture tests above).
TEST_F(Window, WithoutAGpuTheEnginesOwnRendererDrawsTheFrames) {
  if (!display_.privateServer()) GTEST_SKIP() << "the session's display may have a GPU";
  EXPECT_TRUE(backend_->softwareDrawn());
}

// Frames never come faster than the target rate, and frame durations add up
// to no more than the time that really passed (a busy machine may make
// frames slower, which these checks allow).
TEST_F(Window, FramesArePacedAtTheTargetRate) {
  Application::targetFrameRate = 30;
  Frames(2);
  Uint64 start = SDL_GetPerformanceCounter();
  double gameTime = 0;
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    gameTime += Time::deltaTime;
    EXPECT_GE(Time::deltaTime, 1.0f / 30 - 0.002f) << "frame " << i;
  }
  double took = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
  EXPECT_GE(took, 15.0 / 30 - 0.01);
  // The first of these frames' durations began at the frame before `start`,
  // which on a busy machine may lie most of a frame earlier.
  EXPECT_LE(gameTime, took + 1.0 / 30);
}

}  // namespace

#endif
