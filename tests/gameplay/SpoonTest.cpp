// The stirring spoon and the colouring spoon in the real scene, with the
// bowls' animators off: stirring time gathers in every held frame that is
// not refused, completion comes exactly at the requirement and is reported
// once, a still pointer or a finished stirring refuses the move, and the
// discard flight ends in the throw pose. The colouring spoon keeps to a
// circle around its home, turns the brass's rotator, and is made ready
// again each time it is revealed.

#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/SlimeWorld.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ParticleSystem.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

// A point well inside the stirring rectangle (-0.9..0.9, -0.25..0.35).
const Vector3 kInBowl{0, 0.05f, 0};

Spoon* Reveal(SlimeWorld& w, const std::string& name) {
  w.Quiet();
  return w.Reveal<Spoon>(name);
}

// Picks the spoon up a little off its centre (the collider is 0.9 x 2.6).
void PickUp(SlimeWorld& w, Spoon* s, float dt = 1.0f / 60) {
  w.PressAt(s->transform()->position() + Vector3(0.1f, 0.4f, 0));
  w.Frame(dt);
}

// One held frame with the pointer on a small circle in the bowl.
void StirFrame(SlimeWorld& w, int i, float dt = 1.0f / 60) {
  w.MoveTo(kInBowl + Vector3(0.4f * std::cos(i * 0.3f), 0.2f * std::sin(i * 0.3f), 0));
  w.Frame(dt);
}

ParticleSystem* FxOf(Spoon* s) { return s->spoonFx.Get(); }

TEST(Spoon, StirringCompletesOnTheFrameTheSumReachesTheRequirementAndReportsOnce) {
  SlimeWorld w;
  Spoon* spoon = Reveal(w, "Spoon");
  spoon->mixRequirement = 2;
  size_t mark = w.trace.Mark();
  PickUp(w, spoon);
  EXPECT_EQ(w.trace.Sounds(mark), (Names{"onSpoon"}));
  EXPECT_TRUE(FxOf(spoon)->isPlaying());

  int i = 0;
  float before = spoon->mixedTime;
  while (spoon->mixedTime < 2 && i < 200) {
    before = spoon->mixedTime;
    EXPECT_TRUE(w.trace.Params("Cup", "Next", mark).empty());
    StirFrame(w, ++i);
  }
  ASSERT_EQ(spoon->mixedTime, 2.0f) << "set to the requirement exactly";
  EXPECT_LT(before, 2.0f);
  EXPECT_GE(before + 1.0f / 60, 2.0f) << "on the first frame the sum reaches it";
  EXPECT_NEAR(i, 119, 2) << "two seconds of held frames with the pick-up frame";
  EXPECT_EQ(w.trace.Params("Cup", "Next", mark).size(), 1u);

  // Complete: every further frame is refused; the spoon stays put, silent.
  Vector3 at = spoon->transform()->position();
  for (int k = 0; k < 20; ++k) StirFrame(w, ++i);
  EXPECT_TRUE(spoon->transform()->position() == at);
  EXPECT_EQ(spoon->mixedTime, 2.0f);
  EXPECT_EQ(w.trace.Params("Cup", "Next", mark).size(), 1u) << "reported once";
  EXPECT_FALSE(FxOf(spoon)->isPlaying());
  EXPECT_FALSE(w.gs()->soundFx->isPlaying());
}

TEST(Spoon, OutsideTheRectangleItSitsOnTheEdgeAndStillGathersTime) {
  SlimeWorld w;
  Spoon* spoon = Reveal(w, "Spoon");
  spoon->mixRequirement = 100;
  PickUp(w, spoon);
  struct Case {
    Vector3 pointer, expected;
  };
  const Case cases[] = {{{5, 5, 0}, {0.9f, 0.35f, 0}},
                        {{-5, -5, 0}, {-0.9f, -0.25f, 0}},
                        {{0.2f, 4, 0}, {0.2f, 0.35f, 0}},
                        {{-3, 0.1f, 0}, {-0.9f, 0.1f, 0}}};
  for (const Case& c : cases) {
    float t = spoon->mixedTime;
    w.MoveTo(c.pointer);
    w.Frame();
    Vector3 p = spoon->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_GT(spoon->mixedTime, t);
  }
}

// With the camera in the spoon's plane the pointer's world point can equal
// the spoon's position: holding still refuses, stops effect and sound and
// gathers nothing. Moving on restarts the stirring spoon's effect, never its
// sound; the colouring spoon restarts only a paused effect.
TEST(Spoon, HoldingStillPausesAndMovingOnRestartsOnlyWhatEachSpoonRestarts) {
  struct Case {
    const char* name;
    bool restartsStoppedFx;
  };
  for (const Case c : {Case{"Spoon", true}, Case{"ColorSpoon", false}}) {
    SCOPED_TRACE(c.name);
    SlimeWorld w;
    if (std::string(c.name) == "ColorSpoon") w.Show("Brass");
    Spoon* spoon = Reveal(w, c.name);
    spoon->mixRequirement = 100;
    w.Obj("Main Camera")->transform()->localPosition.z = 0;
    Vector3 still = std::string(c.name) == "Spoon" ? kInBowl : spoon->transform()->position() + Vector3(0.2f, 0.1f, 0);
    PickUp(w, spoon);
    w.MoveTo(still);
    w.Frame();
    ASSERT_TRUE(w.gs()->soundFx->isPlaying());
    float t = spoon->mixedTime;
    for (int k = 0; k < 5; ++k) {
      w.Frame();
      EXPECT_FALSE(FxOf(spoon)->isPlaying());
      EXPECT_FALSE(w.gs()->soundFx->isPlaying());
    }
    EXPECT_EQ(spoon->mixedTime, t) << "no time while refused";

    w.MoveTo(still + Vector3(0.1f, 0, 0));
    w.Frame();
    EXPECT_GT(spoon->mixedTime, t);
    EXPECT_EQ(FxOf(spoon)->isPlaying(), c.restartsStoppedFx);
    EXPECT_FALSE(w.gs()->soundFx->isPlaying()) << "the sound starts only at a pick-up";

    FxOf(spoon)->Play();
    FxOf(spoon)->Pause();
    ASSERT_TRUE(FxOf(spoon)->isPaused());
    w.MoveTo(still + Vector3(0.2f, 0, 0));
    w.Frame();
    EXPECT_TRUE(FxOf(spoon)->isPlaying()) << "a paused effect plays again";
  }
}

TEST(Spoon, LetGoItKeepsItsTimeAndPlaceAndThePickUpContinuesTheCount) {
  const float dt = 0.25f;  // exact sums
  SlimeWorld w;
  Spoon* spoon = Reveal(w, "Spoon");
  spoon->mixRequirement = 3;
  PickUp(w, spoon, dt);
  for (int i = 1; i <= 3; ++i) StirFrame(w, i, dt);
  EXPECT_EQ(spoon->mixedTime, 1.0f) << "the pick-up frame and three more";
  Vector3 at = spoon->transform()->position();
  w.Release();
  w.Frame(dt);
  EXPECT_EQ(spoon->mixedTime, 1.0f);
  EXPECT_TRUE(spoon->transform()->position() == at);
  EXPECT_TRUE(w.ColliderOf("Spoon")->enabled());
  EXPECT_FALSE(FxOf(spoon)->isPlaying());
  EXPECT_FALSE(w.gs()->soundFx->isPlaying());

  size_t mark = w.trace.Mark();
  PickUp(w, spoon, dt);
  for (int i = 1; i <= 6; ++i) StirFrame(w, i, dt);
  EXPECT_EQ(spoon->mixedTime, 2.75f);
  EXPECT_TRUE(w.trace.Params("Cup", "Next", mark).empty());
  StirFrame(w, 7, dt);
  EXPECT_EQ(spoon->mixedTime, 3.0f) << "two more seconds of held frames";
  EXPECT_EQ(w.trace.Params("Cup", "Next", mark).size(), 1u);
}

TEST(Spoon, APressOnAFinishedSpoonStartsSoundAndEffectOnlyForTheRefusalToStopThem) {
  SlimeWorld w;
  Spoon* spoon = Reveal(w, "Spoon");
  spoon->mixRequirement = 0.5f;
  PickUp(w, spoon);
  for (int i = 1; i < 40; ++i) StirFrame(w, i);
  ASSERT_EQ(spoon->mixedTime, 0.5f);
  w.Release();
  w.Frame();
  Vector3 at = spoon->transform()->position();

  size_t mark = w.trace.Mark();
  PickUp(w, spoon);
  std::vector<std::string> events;
  for (size_t i = mark; i < w.trace.lines.size(); ++i) {
    const Json& j = w.trace.lines[i];
    if (j["event"] == "sound" || j["event"] == "stop") events.push_back(j["event"].get<std::string>());
  }
  EXPECT_EQ(events, (Names{"sound", "stop"})) << "played by the pick-up, stopped by the refusal";
  EXPECT_FALSE(FxOf(spoon)->isPlaying());
  StirFrame(w, 1);
  EXPECT_TRUE(spoon->transform()->position() == at);
}

TEST(Spoon, TheDiscardFlightEndsOnTheThrowPoseThenPlaysVictoryAndHides) {
  const float dt = 0.125f;  // onThrowSpeed 2: a quarter of the way per frame
  SlimeWorld w;
  Spoon* spoon = Reveal(w, "Spoon");
  PickUp(w, spoon, dt);
  StirFrame(w, 1, dt);
  ASSERT_TRUE(FxOf(spoon)->isPlaying());
  Vector3 start = spoon->transform()->position();
  Vector3 end = w.Pos("SpoonThrow");
  const float endDeg = w.Obj("SpoonThrow")->transform()->rotation().ZDegrees();

  spoon->Dispose();  // runs at once to its first wait
  EXPECT_TRUE(spoon->isDrop);
  EXPECT_FALSE(FxOf(spoon)->isPlaying());
  EXPECT_FALSE(w.gs()->soundFx->isPlaying());
  EXPECT_TRUE(spoon->transform()->position() == Vector3::Lerp(start, end, 0.25f)) << "the first step moves it";

  ParticleSystem* victory = spoon->victoryFx.Get();
  for (float t : {0.5f, 0.75f, 1.0f}) {
    StirFrame(w, 2, dt);  // the held pointer no longer moves it
    EXPECT_TRUE(spoon->transform()->position() == Vector3::Lerp(start, end, t)) << t;
    EXPECT_NEAR(spoon->transform()->rotation().ZDegrees(), endDeg * t, 1e-3) << t;
    EXPECT_TRUE(w.Active("Spoon"));
  }
  EXPECT_FALSE(victory->isPlaying());
  w.Release();
  w.Frame(dt);  // one frame after arriving
  EXPECT_FALSE(w.Active("Spoon"));
  EXPECT_TRUE(victory->isPlaying());
  EXPECT_FALSE(w.ColliderOf("Spoon")->enabled()) << "held when the flight began, the collider stays off";
}

TEST(ColorSpoon, ItKeepsToACircleAroundItsHome) {
  SlimeWorld w;
  w.Show("Brass");
  auto* spoon = static_cast<ColorSpoon*>(Reveal(w, "ColorSpoon"));
  spoon->radius = 1;
  spoon->mixRequirement = 100;
  Vector3 home = spoon->transform()->position();
  PickUp(w, spoon);
  EXPECT_TRUE(spoon->originPosition == home);
  struct Case {
    Vector3 offset, expected;
  };
  const Case cases[] = {
      {{2, 0, 0}, {1, 0, 0}}, {{-1.2f, 1.6f, 0}, {-0.6f, 0.8f, 0}}, {{0.3f, -0.4f, 0}, {0.3f, -0.4f, 0}}};
  for (const Case& c : cases) {
    w.MoveTo(home + c.offset);
    w.Frame();
    Vector3 p = spoon->transform()->position();
    EXPECT_NEAR(p.x, home.x + c.expected.x, 1e-4);
    EXPECT_NEAR(p.y, home.y + c.expected.y, 1e-4);
    EXPECT_EQ(p.z, 0.0f);
  }
}

TEST(ColorSpoon, StirringTurnsTheBrassRotatorAtItsSpeed) {
  const float dt = 0.25f;
  SlimeWorld w;
  w.Show("Brass");
  auto* spoon = static_cast<ColorSpoon*>(Reveal(w, "ColorSpoon"));
  spoon->brassRootRotatorSpeed = 90;
  spoon->mixRequirement = 2;
  Transform* rotator = w.gs()->brassRotator.Get();
  Quaternion start = rotator->rotation();
  size_t mark = w.trace.Mark();
  PickUp(w, spoon, dt);
  for (int i = 1; i < 4; ++i) StirFrame(w, i, dt);
  EXPECT_NEAR(Quaternion::Angle(start, rotator->rotation()), 90, 1e-2) << "one second of stirring";
  for (int i = 4; i < 8; ++i) StirFrame(w, i, dt);
  EXPECT_EQ(spoon->mixedTime, 2.0f);
  EXPECT_NEAR(Quaternion::Angle(start, rotator->rotation()), 180, 1e-2);
  EXPECT_EQ(w.trace.Params("Brass", "Next", mark).size(), 1u) << "the colouring spoon reports to the brass";
  EXPECT_TRUE(w.trace.Params("Cup", "Next", mark).empty());
  for (int i = 8; i < 12; ++i) StirFrame(w, i, dt);
  EXPECT_NEAR(Quaternion::Angle(start, rotator->rotation()), 180, 1e-2) << "refused frames turn nothing";
}

// Between its two uses the colouring spoon flies away while held; revealed
// again, it can be picked up, but stirs only once the brass reset its time.
TEST(ColorSpoon, RevealedAgainItIsReadyButStirsOnlyAfterResetSpoon) {
  SlimeWorld w;
  w.Show("Brass");
  auto* spoon = static_cast<ColorSpoon*>(Reveal(w, "ColorSpoon"));
  Vector3 home = spoon->transform()->position();
  PickUp(w, spoon);
  for (int i = 1; spoon->mixedTime < spoon->mixRequirement && i < 400; ++i) StirFrame(w, i);
  ASSERT_EQ(spoon->mixedTime, spoon->mixRequirement);
  spoon->Dispose();
  ASSERT_GT(w.FramesUntil([] { return !SlimeWorld::Active("ColorSpoon"); }, 200), 0);
  w.Release();
  w.Frame();
  EXPECT_TRUE(spoon->isDrop);
  EXPECT_FALSE(w.ColliderOf("ColorSpoon")->enabled());

  w.Show("ColorSpoon");
  EXPECT_FALSE(spoon->isDrop);
  EXPECT_FALSE(spoon->isDrag);
  EXPECT_TRUE(w.ColliderOf("ColorSpoon")->enabled());
  EXPECT_EQ(spoon->mixedTime, spoon->mixRequirement) << "the enable hook leaves the time alone";
  w.Frame();

  Vector3 parked = spoon->transform()->position();
  PickUp(w, spoon);
  for (int i = 1; i < 10; ++i) StirFrame(w, i);
  EXPECT_TRUE(spoon->isDrag);
  EXPECT_TRUE(spoon->transform()->position() == parked) << "without ResetSpoon every frame is refused";
  EXPECT_EQ(spoon->mixedTime, spoon->mixRequirement);

  w.gs()->brass->ResetSpoon();
  EXPECT_EQ(spoon->mixedTime, 0.0f);
  w.MoveTo(parked);
  w.Frame();
  EXPECT_GT(spoon->mixedTime, 0.0f);
  Vector3 p = spoon->transform()->position();
  EXPECT_NEAR(Vector2::Distance(p.XY(), home.XY()), spoon->radius, 1e-4) << "pulled into the circle around its home";
}

}  // namespace
