// Long frames in the desktop window: a finger or the mouse that moves several
// times and lets go between two frames of 35 ms. The game must see where the
// tool was let go before it sees the release, so a drop onto the bowl pours
// however few frames the drag took.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Gestures.h"
#include "gameplay/WaterCup.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/platform/FixedFrames.h"
#include "tests/platform/RenderDisplay.h"
#include "tests/platform/SdlEvents.h"
#include "support/Succeeds.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;

enum class Pointer { Finger, Mouse };

class SlowFrames : public ::testing::TestWithParam<Pointer> {
protected:
  void SetUp() override {
    std::string why;
    if (!display_.Open(why)) GTEST_SKIP() << why;
    // What the display's libraries keep while the window draws frames, as in
    // the whole-game window test.
    quiet_ = std::make_unique<RenderDisplay::SystemAllocations>();
    auto created = Backends::DesktopBackend::Create();
    ASSERT_TRUE(Succeeds(created));
    window_ = std::move(*created);
    backend_ = std::make_unique<FixedFrames>(*window_, 0.035f);  // frames of 35 ms
    ASSERT_TRUE(Succeeds(Engine::Runtime::Start(0)));
  }
  void TearDown() override {
    Engine::Runtime::Shutdown();
    backend_.reset();
    window_.reset();
    quiet_.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Succeeds(Engine::Runtime::Frame(backend_.get())));
  }
  static Engine::SceneObject* Obj(const std::string& name) { return Engine::SceneObject::Find(name).Get(); }

  // The window point where the game shows world point `p`.
  std::pair<int, int> At(Vector3 p) const {
    Vector2 s = App::Gestures::ToScreen(p);
    const Backends::WindowLayout& l = window_->layout();
    return {l.gameX + static_cast<int>(s.x), l.gameY + l.gameHeight - static_cast<int>(s.y)};
  }
  void Push(Uint32 type, Vector3 p) {
    auto [x, y] = At(p);
    if (GetParam() == Pointer::Finger) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_->window(), &ww, &wh);
      SdlEvents::Push(SdlEvents::Finger(type, 5, x, y, ww, wh));
    } else {
      SdlEvents::Push(SdlEvents::Mouse(type, x, y));
    }
  }
  Uint32 Down() const { return GetParam() == Pointer::Finger ? SDL_FINGERDOWN : SDL_MOUSEBUTTONDOWN; }
  Uint32 Move() const { return GetParam() == Pointer::Finger ? SDL_FINGERMOTION : SDL_MOUSEMOTION; }
  Uint32 Up() const { return GetParam() == Pointer::Finger ? SDL_FINGERUP : SDL_MOUSEBUTTONUP; }

  RenderDisplay display_;
  std::unique_ptr<RenderDisplay::SystemAllocations> quiet_;
  std::unique_ptr<Backends::DesktopBackend> window_;
  std::unique_ptr<FixedFrames> backend_;
};

TEST_P(SlowFrames, AQuickDragThatEndsInTheFrameOfItsLastMovesStillPours) {
  for (int i = 0; i < 200 && !(Obj("Water") && Obj("Water")->activeInHierarchy()); ++i) Frames(1);
  ASSERT_TRUE(Obj("Water") && Obj("Water")->activeInHierarchy());
  Frames(3);
  const Vector3 home = Obj("Water")->transform()->position();
  const Vector3 bowl = Obj("Cup")->transform()->position() + Vector3(0.7f, 1.6f, 0);

  Push(Move(), home);  // the mouse is there first
  Push(Down(), home);
  Frames(1);
  // A frame's moves a little way, then, between two frames, the moves onto
  // the bowl and the release there.
  for (int k = 1; k <= 2; ++k) Push(Move(), home + (bowl - home) * (k / 10.0f));
  Frames(1);
  for (int k = 3; k <= 10; ++k) Push(Move(), home + (bowl - home) * (k / 10.0f));
  Push(Up(), bowl);
  Frames(3);

  auto* water = Obj("Water")->GetComponent<WaterCup>();
  EXPECT_TRUE(water->isDrop) << "the cup went home from where the game last saw it";
  EXPECT_FALSE(water->isDrag);
}

INSTANTIATE_TEST_SUITE_P(Pointers, SlowFrames, ::testing::Values(Pointer::Finger, Pointer::Mouse),
                         [](const auto& info) { return info.param == Pointer::Finger ? "Finger" : "Mouse"; });

}  // namespace

#endif
