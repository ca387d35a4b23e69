// The window's and the page's pointer (platform/backend: PointerFeed and
// Fingers) in the real slime scene: a mouse alone stretches the slime by a
// sideways drag begun on it, and a cancelled press or touch sends a tool
// home instead of dropping it. Each frame feeds the engine as a backend
// does, with screen points for the backend's own points.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/backend/Fingers.h"
#include "platform/backend/PointerFeed.h"
#include "tests/gameplay/SlimeWorld.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using SlimeTest::SlimeWorld;

// Feeds presses, moves and cancels through the backend's pointer classes into a loaded slime
// scene, then checks what Engine::Input reports and what the tools do. A test changes `mouse`,
// `pointer` or `fingers` and calls Frame, which hands them all to the engine and steps it once;
// several changes before one Frame therefore arrive together. The drag helpers leave the button or
// finger down, so the test decides how the gesture ends. The two parameterised fixtures reuse this
// set-up for tables of cases.
class PointerInput : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(w.loaded && Engine::SceneObject::Find("Cup")) << "the slime scene did not load";
    w.Quiet();
  }

  // One frame: the fingers and the mouse as a backend hands them on, then the engine's frame.
  void Frame() {
    // The mapping only narrows to float, because the tests already give the fingers screen points.
    // Feeding has to come before the step, or the game would see the input a frame late.
    pointer.Feed(fingers.Take([](double x, double y) { return Vector2{static_cast<float>(x), static_cast<float>(y)}; }),
                 mouse);
    Engine::Runtime::Step(1.0f / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static Vector2 At(Vector3 world) { return App::Gestures::ToScreen(world); }
  // The last step as the game shows it: the bowls gone, the stretcher there.
  void ShowStretcher() {
    SlimeWorld::Obj("Cup")->SetActive(false);
    SlimeWorld::Show("Dragger");
    Frame();
  }
  // The mouse pressed at `from` and moved to `to` over `frames` frames (not released).
  void MouseDrag(Vector2 from, Vector2 to, int frames) {
    mouse = from;
    pointer.Press();
    Frame();
    // Counting from 1 to `frames` makes the last move land exactly on `to`: with 20 frames the
    // steps are 5%, 10% and so on up to 100%. The press takes one frame more, 21 in all.
    for (int i = 1; i <= frames; ++i) {
      mouse = from + (to - from) * (static_cast<float>(i) / frames);
      Frame();
    }
  }
  // The finger's id is 7, which callers must use to lift, move or cancel it afterwards.
  void FingerDrag(Vector2 from, Vector2 to, int frames) {
    fingers.Land(7, from.x, from.y);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      Vector2 p = from + (to - from) * (static_cast<float>(i) / frames);
      fingers.Move(7, p.x, p.y);
      Frame();
    }
  }

  SlimeWorld w;
  Backends::PointerFeed pointer;
  Backends::Fingers fingers{2};
  Vector2 mouse{};
};

TEST_F(PointerInput, AMouseDragBegunOnTheSlimeStretchesItAsTwoFingersWould) {
  Dragger* d = SlimeWorld::Get<Dragger>("Dragger");
  ASSERT_TRUE(d);
  ShowStretcher();
  const Vector2 slime = At(SlimeWorld::Pos("Dragger"));
  mouse = slime + Vector2{40, 0};
  pointer.Press();
  Frame();
  EXPECT_EQ(Engine::Input::touchCount(), 0) << "a press alone is the mouse";
  int twoFingerFrames = 0;
  for (int f = 1; f <= 180; ++f) {
    float u = static_cast<float>(f % 48) / 48;
    // A triangle wave of 48 frames: 40 points right of the centre at u = 0, 100 at u = 0.25, 160
    // at u = 0.5, then back. The mouse moves 5 points a frame and stays on the right of the slime.
    mouse = slime + Vector2{40 + 120 * (u < 0.5f ? u * 2 : 2 - u * 2), 0};
    Frame();
    if (Engine::Input::touchCount() != 2) continue;
    ++twoFingerFrames;
    Engine::Touch t0 = Engine::Input::GetTouch(0), t1 = Engine::Input::GetTouch(1);
    ASSERT_EQ(t0.position, mouse) << "finger 0 is the mouse";
    // The mirrored x is the width minus the mouse's x: on a screen 540 wide, a mouse at 310 puts
    // the second finger at 230, at the same height.
    ASSERT_EQ(t1.position, Vector2(static_cast<float>(Engine::Screen::width) - mouse.x, mouse.y))
        << "finger 1 mirrors it about the game's vertical centre line";
  }
  // Of the 180 frames five may pass with a single pointer, which leaves room for the first moves
  // to add up to a sideways drag.
  EXPECT_GE(twoFingerFrames, 175) << "two fingers from the first sideways move on";
  EXPECT_GT(d->currentProgress, 2.5f) << "stretching time gathered";

  pointer.Release();
  Frame();
  // The release frame still holds both fingers, now ended, along with the mouse button's up edge;
  // they are gone only in the frames after it.
  ASSERT_EQ(Engine::Input::touchCount(), 2);
  EXPECT_EQ(Engine::Input::GetTouch(0).phase, Engine::TouchPhase::Ended);
  EXPECT_TRUE(Engine::Input::GetMouseButtonUp(0));
  Frames(2);
  EXPECT_EQ(Engine::Input::touchCount(), 0) << "the mouse is one pointer again";
}

struct NoStretch {
  const char* name;
  const char* from;  // the object the drag begins on
  Vector2 offset;    // from its centre, screen points
  Vector2 move;      // the drag, screen points
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const NoStretch& c, std::ostream* os) { *os << c.name; }

class PointerInputNoStretch : public PointerInput, public testing::WithParamInterface<NoStretch> {};

TEST_P(PointerInputNoStretch, TheMouseStaysOnePointer) {
  const NoStretch& c = GetParam();
  // The water is there in every case, though only one drag begins on it.
  SlimeWorld::Show("Water");
  ShowStretcher();
  const Vector2 from = At(SlimeWorld::Pos(c.from)) + c.offset;
  MouseDrag(from, from + c.move, 30);
  EXPECT_EQ(Engine::Input::touchCount(), 0);
  EXPECT_TRUE(Engine::Input::GetMouseButton(0));
  EXPECT_EQ(SlimeWorld::Get<Dragger>("Dragger")->currentProgress, 0);
  pointer.Release();
  Frames(2);
  EXPECT_FALSE(Engine::Input::GetMouseButton(0));
}

// Each case misses one condition of a stretch: it begins on a tool, goes mostly upwards, or ends
// one point short of kSideways.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerInputNoStretch,
    testing::Values(NoStretch{"SidewaysFromATool", "Water", {0, 0}, {150, 0}},
                    NoStretch{"UpFromTheSlime", "Dragger", {40, 0}, {5, 120}},
                    NoStretch{"ALittleSidewaysFromTheSlime", "Dragger", {40, 0}, {Backends::PointerFeed::kSideways - 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Cancel {
  const char* name;
  bool finger;     // a finger, or the mouse
  bool cancelled;  // or let go
};

void PrintTo(const Cancel& c, std::ostream* os) { *os << c.name; }

class PointerInputCancel : public PointerInput, public testing::WithParamInterface<Cancel> {};

TEST_P(PointerInputCancel, ACancelledDragOverTheBowlSendsTheCupHomeAndALetGoOnePours) {
  const Cancel& c = GetParam();
  WaterCup* water = w.Reveal<WaterCup>("Water");
  ASSERT_TRUE(water);
  // Kept before the drag moves the cup, to compare with at the end.
  const Vector3 home = SlimeWorld::Pos("Water");
  const Vector2 from = At(home), over = At(SlimeWorld::BowlPoint());
  if (c.finger) FingerDrag(from, over, 20);
  else MouseDrag(from, over, 20);
  // The drag must really have taken hold, or the checks for its end would pass without testing
  // anything.
  ASSERT_TRUE(water->isDrag);
  if (c.cancelled) {
    if (c.finger) fingers.Cancel(7);
    else pointer.Cancel();
  } else {
    if (c.finger) fingers.Lift(7);
    else pointer.Release();
  }
  // Half a second of game time, so the cup has come to rest before its place is compared exactly.
  Frames(30);
  EXPECT_FALSE(water->isDrag);
  EXPECT_EQ(water->isDrop, !c.cancelled) << "poured";
  if (c.cancelled) {
    EXPECT_EQ(SlimeWorld::Pos("Water"), home) << "the cup went home";
  }
  EXPECT_FALSE(Engine::Input::GetMouseButton(0));
  EXPECT_EQ(Engine::Input::touchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerInputCancel,
                         testing::Values(Cancel{"FingerCancelled", true, true}, Cancel{"MouseCancelled", false, true},
                                         Cancel{"FingerLifted", true, false}, Cancel{"MouseReleased", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerInput, ACancelledSpoonStopsStirring) {
  Spoon* spoon = w.Reveal<Spoon>("Spoon");
  ASSERT_TRUE(spoon);
  const Vector2 over = At(SlimeWorld::Pos("Cup") + Vector3(0, 1.3f, 0));
  FingerDrag(At(SlimeWorld::Pos("Spoon")), over, 20);
  for (int i = 0; i < 20; ++i) {
    // The finger jumps between 30 points left and 30 right of the bowl's middle, 60 points a
    // frame, so the spoon keeps moving and stirs.
    fingers.Move(7, over.x + (i % 2 ? 30.0 : -30.0), over.y);
    Frame();
  }
  ASSERT_TRUE(spoon->spoonFx->isPlaying());
  fingers.Cancel(7);
  Frames(3);
  // Read three frames after the cancel, so that whatever the cancel itself still adds is in the
  // starting value and only later stirring would show.
  const float mixed = spoon->mixedTime;
  EXPECT_FALSE(spoon->isDrag);
  EXPECT_FALSE(spoon->spoonFx->isPlaying());
  Frames(30);
  EXPECT_EQ(spoon->mixedTime, mixed) << "it stirs no more";
}

TEST_F(PointerInput, APressOrTouchCancelledBeforeTheGameSawItNeverHappened) {
  WaterCup* water = w.Reveal<WaterCup>("Water");
  ASSERT_TRUE(water);
  const Vector2 at = At(SlimeWorld::Pos("Water"));
  mouse = at;
  // No Frame comes between press and cancel, nor between landing and cancelling, so both are over
  // before the first feed.
  pointer.Press();
  pointer.Cancel();
  fingers.Land(3, at.x, at.y);
  fingers.Cancel(3);
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(Engine::Input::GetMouseButton(0) || Engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(Engine::Input::touchCount(), 0);
  }
  EXPECT_FALSE(water->isDrag);
}

}  // namespace
