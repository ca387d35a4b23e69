// The pouring containers (water cup, borax bottle, the two colour bottles)
// in the real scene: dropped near an accepting bowl a container glides to
// its pour pose, tilts, pours with stream and sound and reports the step;
// dropped anywhere else it jumps home; sent away, it flies off upright
// first and then turns toward its discard pose.

#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/SlimeWorld.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ParticleSystem.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

const Vector3 kFarAway{0, 3.5f, 0};

bool Poured(const std::string& name) { return SlimeWorld::Active(name + "Tilted"); }

// The animators quiet and `bowl` the one accepting bowl, as at its step.
void OnlyBowl(SlimeWorld& w, const std::string& bowl) {
  w.Quiet();
  if (bowl != "Brass") return;
  w.Obj("Cup")->SetActive(false);
  w.Show("Brass");
  w.ColliderOf("Brass")->SetEnabled(true);
}

TEST(WaterCup, DroppedOnTheBowlItGlidesTiltsPoursAndReportsTheStep) {
  SlimeWorld w;
  ASSERT_GT(w.FramesUntil([] { return SlimeWorld::Active("Water"); }, 120), 0) << "the chain reveals the cup";
  w.Frame();
  WaterCup* water = w.Get<WaterCup>("Water");
  EXPECT_TRUE(w.Active("WaterUpright"));
  EXPECT_FALSE(w.Active("WaterTilted"));

  w.Drag(w.Pos("Water"), w.BowlPoint(), 20);
  EXPECT_TRUE(w.gs()->cup->Animator()->GetBool("Hover")) << "a held container hovers over the first bowl";
  size_t mark = w.trace.Mark();
  w.Frame();  // the release
  EXPECT_TRUE(water->isDrop);
  EXPECT_FALSE(w.ColliderOf("Water")->enabled()) << "an accepted container keeps its collider off";
  EXPECT_TRUE(w.gs()->cup->Animator()->GetBool("Hover")) << "a successful pour does not clear Hover";

  // onDropSpeed 3: a third of a second to the pour pose.
  int glide = w.FramesUntil([] { return Poured("Water"); }, 60);
  EXPECT_GE(glide, 18);
  EXPECT_LE(glide, 20);
  EXPECT_TRUE(w.Pos("Water") == w.Pos("WaterDrop"));
  EXPECT_FALSE(w.Active("WaterUpright"));
  EXPECT_TRUE(w.Get<ParticleSystem>("WaterStream")->isPlaying());
  EXPECT_EQ(w.trace.Sounds(mark), (Names{"addWater"}));
  EXPECT_TRUE(w.gs()->soundFx->isPlaying());
  EXPECT_TRUE(w.trace.Params("Cup", "Next", mark).empty()) << "not before the pour is over";

  // waterFallDelay 1.5 s of pouring, then the first bowl's next step.
  EXPECT_TRUE(w.gs()->isTutorialSkipped) << "picking the cup up suppressed the hint";
  int pour = w.FramesUntil([&] { return !w.trace.Params("Cup", "Next", mark).empty(); }, 200);
  EXPECT_GE(pour, 89);
  EXPECT_LE(pour, 91);
  EXPECT_FALSE(w.gs()->isTutorialSkipped) << "the step arms the hint again";
  EXPECT_TRUE(w.Pos("Water") == w.Pos("WaterDrop")) << "it waits, tilted, in the pour pose";

  // The bowl's animation sends it away and reveals the borax.
  ASSERT_GT(w.FramesUntil([] { return !SlimeWorld::Active("Water"); }, 200), 0);
  EXPECT_TRUE(w.Pos("Water") == w.Pos("WaterThrow"));
  EXPECT_EQ(w.trace.StepMethods(mark), (Names{"Cup.ShowBorax"}));
  EXPECT_GT(w.FramesUntil([] { return SlimeWorld::Active("Borax"); }, 60), 0);
}

TEST(WaterCup, AMissedDropJumpsHomeInTheSameFrameAndCanBeTriedAgain) {
  SlimeWorld w;
  w.Quiet();
  WaterCup* water = w.Reveal<WaterCup>("Water");
  Vector3 home = w.Pos("Water");
  w.Drag(home, kFarAway, 15);
  EXPECT_TRUE(w.Pos("Water").y > 3) << "it followed the pointer";
  w.Frame();  // the release
  EXPECT_TRUE(w.Pos("Water").Exactly(home));
  EXPECT_TRUE(w.ColliderOf("Water")->enabled());
  EXPECT_FALSE(water->isDrop);
  EXPECT_FALSE(w.gs()->cup->Animator()->GetBool("Hover"));

  w.Drag(home, w.BowlPoint(), 15);
  w.Frame();
  EXPECT_TRUE(water->isDrop) << "the second try is accepted";
}

// Accepted while the container's centre lies within `radius` (1) of the edge
// of the bowl's circle (centre (0, -1.1), radius 1.45).
TEST(WaterCup, TheDropTestReachesRadiusBeyondTheBowlsEdge) {
  struct Case {
    float distance;
    bool accepted;
  };
  for (const Case c : {Case{2.40f, true}, Case{2.50f, false}}) {
    SCOPED_TRACE(c.distance);
    SlimeWorld w;
    w.Quiet();
    WaterCup* water = w.Reveal<WaterCup>("Water");
    Vector3 home = w.Pos("Water");
    Vector3 release = w.Pos("Cup") + Vector3(0, 0.2f, 0) + Vector3(c.distance * 0.6f, c.distance * 0.8f, 0);
    w.Drag(home, release, 15);
    w.Frame();
    EXPECT_EQ(water->isDrop, c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(w.Pos("Water").Exactly(home));
      continue;
    }
    // The glide starts from where it was let go, toward the pour pose.
    Vector3 drop = w.Pos("WaterDrop"), p = w.Pos("Water");
    Vector3 path = drop - release, done = p - release;
    float along = (done.x * path.x + done.y * path.y) / path.SqrMagnitude();
    float off = std::fabs(done.x * path.y - done.y * path.x) / path.Magnitude();
    EXPECT_GT(along, 0);
    EXPECT_LE(along, 0.15f);
    EXPECT_LT(off, 1e-3);
  }
}

TEST(WaterCup, AReleaseOverABowlWhoseColliderIsOffIsAMiss) {
  SlimeWorld w;
  w.Quiet();
  WaterCup* water = w.Reveal<WaterCup>("Water");
  Vector3 home = w.Pos("Water");
  w.ColliderOf("Cup")->SetEnabled(false);
  w.Drag(home, w.BowlPoint(), 15);
  w.Frame();
  EXPECT_FALSE(water->isDrop);
  EXPECT_TRUE(w.Pos("Water").Exactly(home));
  EXPECT_TRUE(w.ColliderOf("Water")->enabled());

  w.ColliderOf("Cup")->SetEnabled(true);
  w.Drag(home, w.BowlPoint(), 15);
  w.Frame();
  EXPECT_TRUE(water->isDrop);
}

// The glide takes 1 / onDropSpeed seconds of frames; a frame longer than
// that finishes it in the release frame.
TEST(WaterCup, TheGlideLastsOneOverOnDropSpeedSeconds) {
  struct Case {
    float dt;
    int minFrames, maxFrames;
  };
  for (const Case c : {Case{1.0f / 60, 29, 31}, Case{0.6f, 1, 1}}) {
    SCOPED_TRACE(c.dt);
    SlimeWorld w;
    w.Quiet();
    WaterCup* water = w.Reveal<WaterCup>("Water");
    water->onDropSpeed = 2;
    w.Drag(w.Pos("Water"), w.BowlPoint(), 10, c.dt);
    int frames = w.FramesUntil([] { return Poured("Water"); }, 100, c.dt);  // counts the release frame
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_TRUE(w.Pos("Water") == w.Pos("WaterDrop"));
  }
}

TEST(WaterCup, WithoutInclineTheTwoVisualsAreNeverTouched) {
  SlimeWorld w;
  w.Quiet();
  w.Get<WaterCup>("Water")->usingIncline = false;
  WaterCup* water = w.Reveal<WaterCup>("Water");
  w.Drag(w.Pos("Water"), w.BowlPoint(), 10);
  size_t mark = w.trace.Mark();
  ASSERT_GT(w.FramesUntil([&] { return !w.trace.Params("Cup", "Next", mark).empty(); }, 300), 0);
  water->Dispose();
  ASSERT_GT(w.FramesUntil([] { return !SlimeWorld::Active("Water"); }, 100), 0);
  for (const char* visual : {"WaterUpright", "WaterTilted"}) {
    EXPECT_FALSE(w.trace.Has("activate", visual)) << visual;
    EXPECT_FALSE(w.trace.Has("deactivate", visual)) << visual;
  }
  EXPECT_TRUE(w.Obj("WaterUpright")->activeSelf());
  EXPECT_FALSE(w.Obj("WaterTilted")->activeSelf());
}

TEST(WaterCup, SentAwayItTurnsUprightAtOnceThenTowardTheThrowPose) {
  SlimeWorld w;
  w.Quiet();
  w.Obj("WaterDrop")->transform()->SetRotation(Quaternion::AngleAxisZ(40));
  WaterCup* water = w.Reveal<WaterCup>("Water");
  w.Drag(w.Pos("Water"), w.BowlPoint(), 10);
  size_t mark = w.trace.Mark();
  ASSERT_GT(w.FramesUntil([&] { return !w.trace.Params("Cup", "Next", mark).empty(); }, 300), 0);
  EXPECT_NEAR(water->transform()->rotation().ZDegrees(), 40, 1e-3) << "poured in the drop pose";
  ASSERT_TRUE(w.gs()->soundFx->isPlaying());

  mark = w.trace.Mark();
  water->Dispose();
  EXPECT_EQ(w.trace.Of("stop", "SoundFx", mark).size(), 1u) << "the pour sound ends as the flight starts";
  EXPECT_FALSE(w.gs()->soundFx->isPlaying());
  const float throwDeg = w.Obj("WaterThrow")->transform()->rotation().ZDegrees();  // -35
  float deg = water->transform()->rotation().ZDegrees();
  EXPECT_LE(std::fabs(deg), 2) << "upright at once, not still tilted at 40 degrees";

  int frames = 0;
  while (w.Active("Water") && frames < 100) {
    float before = water->transform()->rotation().ZDegrees();
    w.Frame();
    ++frames;
    if (!w.Active("Water")) break;
    float now = water->transform()->rotation().ZDegrees();
    EXPECT_LE(now, before + 1e-4) << "turning steadily toward " << throwDeg;
  }
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31);
  EXPECT_TRUE(w.Pos("Water") == w.Pos("WaterThrow"));
  EXPECT_NEAR(water->transform()->rotation().ZDegrees(), throwDeg, 1e-3);
}

// Each container's pour sound, the bowl it reports to, and whether a miss
// tells the first bowl it no longer hovers.
TEST(WaterCup, EachContainerPoursWithItsSoundAndReportsToItsBowl) {
  struct Case {
    const char* name;
    const char* bowl;
    const char* sound;
    bool missClearsHover;
  };
  const Case cases[] = {{"Water", "Cup", "addWater", true},
                        {"Borax", "Cup", "onPowder", true},
                        {"ColorBottle", "Brass", "onOil", false},
                        {"ColorBottleRainBow", "Brass", "onOil", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlimeWorld w;
    OnlyBowl(w, c.bowl);
    w.Reveal<WaterCup>(c.name);
    Vector3 home = w.Pos(c.name);
    w.Drag(home, kFarAway, 10);
    EXPECT_TRUE(w.gs()->cup->Animator()->GetBool("Hover")) << "picked up: the first bowl hovers";
    w.Frame();
    EXPECT_EQ(w.gs()->cup->Animator()->GetBool("Hover"), !c.missClearsHover);

    const char* other = std::string(c.bowl) == "Cup" ? "Brass" : "Cup";
    size_t mark = w.trace.Mark();
    w.Drag(home, w.BowlPoint(c.bowl), 10);
    auto reported = [&] {
      return !w.trace.Params(c.bowl, "Next", mark).empty() || !w.trace.Params(other, "Next", mark).empty();
    };
    ASSERT_GT(w.FramesUntil(reported, 300), 0);
    EXPECT_EQ(w.trace.Sounds(mark), (Names{c.sound}));
    EXPECT_EQ(w.trace.Params(c.bowl, "Next", mark).size(), 1u);
    EXPECT_TRUE(w.trace.Params(other, "Next", mark).empty());
  }
}

// A tap anywhere on a container, without a drag, pours nothing: the tool
// jumps to the finger, and from every point of its collider it is still out
// of reach of its bowl. It goes back home and can be picked up again.
TEST(WaterCup, ATapWithoutADragPoursNothingWhereverItLands) {
  struct Case {
    const char* tool;
    const char* bowl;
  };
  const Case cases[] = {{"Water", "Cup"}, {"Borax", "Cup"}, {"ColorBottle", "Brass"}, {"ColorBottleRainBow", "Brass"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    SlimeWorld w;
    OnlyBowl(w, c.bowl);
    WaterCup* tool = w.Reveal<WaterCup>(c.tool);
    const Vector3 home = w.Pos(c.tool);
    auto* hit = dynamic_cast<CircleCollider2D*>(w.ColliderOf(c.tool));
    ASSERT_NE(hit, nullptr);
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.785398f;
      const float r = hit->radius * 0.95f;
      const Vector3 at = home + Vector3(r * std::cos(a), r * std::sin(a), 0);
      const size_t mark = w.trace.Mark();
      w.PressAt(at);
      w.Frames(2);
      w.Release();
      w.Frames(2);
      EXPECT_FALSE(tool->isDrop) << "tap " << k << " poured";
      EXPECT_TRUE(w.Pos(c.tool).Exactly(home)) << "tap " << k;
      EXPECT_TRUE(w.trace.Sounds(mark).empty());
      EXPECT_TRUE(w.ColliderOf(c.tool)->enabled());
    }
  }
}

}  // namespace
