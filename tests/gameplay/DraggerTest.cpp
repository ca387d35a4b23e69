// The slime stretcher in the real scene, fed two fingers by hand: each
// touch's direction against its recorded position decides whether the hands
// slide apart, together or not at all; time gathers while they slide, the
// hands and the slime stay within their bounds, and once the time exceeds
// the target the stretcher leaves and the finished slime is shown.

#include <gtest/gtest.h>

#include "gameplay/SlimeWorld.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SpriteRenderer.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

using Fingers = std::vector<std::pair<int, Vector2>>;

struct Snapshot {
  float left, right, scale, progress;
};

class Stretcher : public testing::Test {
protected:
  void SetUp() override {
    w.Quiet();
    d = w.Get<Dragger>("Dragger");
  }
  void Reveal() {
    w.Show("Dragger");
    w.Frame();
  }
  Snapshot Now() const {
    return {d->lhand->position().x, d->rhand->position().x, d->slime->localScale.x, d->currentProgress};
  }
  // One frame with these fingers down (finger id, screen pixels).
  void Touch(const Fingers& f, float dt = 1.0f / 60) {
    w.Fingers(f);
    w.Frame(dt);
  }
  void Lift(float dt = 1.0f / 60) {
    w.LiftFingers();
    w.Frame(dt);  // reported once as ended
    w.Frame(dt);
  }
  SlimeWorld w;
  Dragger* d = nullptr;
};

enum class Moves { Apart, Together, None };

void ExpectMoved(const Snapshot& a, const Snapshot& b, Moves m, float dt, const Dragger* d) {
  float sign = m == Moves::Apart ? 1.0f : m == Moves::Together ? -1.0f : 0.0f;
  EXPECT_NEAR(b.left - a.left, -sign * d->speed * dt, 1e-5);
  EXPECT_NEAR(b.right - a.right, sign * d->speed * dt, 1e-5);
  EXPECT_NEAR(b.scale - a.scale, sign * d->slimeScaleSpeed * dt, 1e-5);
  EXPECT_NEAR(b.progress - a.progress, m == Moves::None ? 0 : dt, 1e-6);
}

// Frame A: both fingers land (the recorded positions are the screen origin,
// so neither counts as left and nothing moves). Frame B: they move.
TEST_F(Stretcher, TheTwoTouchesDirectionsDecideTheMove) {
  struct Case {
    const char* name;
    Vector2 a0, a1, b0, b1;
    Moves moves;
  };
  const Case cases[] = {
      {"touch 0 left, touch 1 still: apart", {200, 300}, {340, 300}, {190, 300}, {340, 300}, Moves::Apart},
      {"touch 0 still, touch 1 left: together", {200, 300}, {340, 300}, {200, 300}, {330, 300}, Moves::Together},
      {"both left", {200, 300}, {340, 300}, {190, 300}, {330, 300}, Moves::None},
      {"both right", {200, 300}, {340, 300}, {210, 300}, {350, 300}, Moves::None},
      {"both still", {200, 300}, {340, 300}, {200, 300}, {340, 300}, Moves::None},
      {"pulled apart", {200, 300}, {340, 300}, {190, 300}, {350, 300}, Moves::Apart},
      {"pulled apart, touch 0 on the right", {340, 300}, {200, 300}, {350, 300}, {190, 300}, Moves::Together},
      {"vertical moves only", {200, 300}, {340, 300}, {200, 340}, {340, 260}, Moves::None},
  };
  Reveal();
  const float dt = 1.0f / 60;
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New fingers each case; touch 0's recorded position is reset by its landing.
    Snapshot s0 = Now();
    Touch({{id, c.a0}, {id + 1, c.a1}});
    if (id == 0) {
      ExpectMoved(s0, Now(), Moves::None, dt, d);
    }
    Snapshot s1 = Now();
    Touch({{id, c.b0}, {id + 1, c.b1}});
    ExpectMoved(s1, Now(), c.moves, dt, d);
    EXPECT_EQ(w.gs()->soundFx->isPlaying(), c.moves != Moves::None);
    if (c.moves != Moves::None) {
      EXPECT_EQ(w.gs()->soundFx->clip, w.gs()->onDrag);
    }
    Lift();
    id += 2;
  }
}

TEST_F(Stretcher, TheFirstTwoFingerFrameComparesWithTheScreenOrigin) {
  Reveal();
  Snapshot s = Now();
  // Touch 0 lands left of touch 1; against the origin both count as right.
  Touch({{0, {100, 300}}, {1, {400, 300}}});
  ExpectMoved(s, Now(), Moves::None, 1.0f / 60, d);
  EXPECT_TRUE(w.gs()->isTutorialSkipped) << "every two-touch frame hides the hint";
}

TEST_F(Stretcher, ANewTouchZeroLandingLeftOfTheRecordedOneCountsAsMovingLeft) {
  Reveal();
  Touch({{0, {300, 300}}, {1, {400, 300}}});
  Lift();
  Snapshot s = Now();
  Touch({{5, {200, 300}}, {6, {400, 300}}});  // lands: no movement of its own
  ExpectMoved(s, Now(), Moves::Apart, 1.0f / 60, d);
}

TEST_F(Stretcher, OneFingerChangesNothingAndLeavesSoundAndHintAlone) {
  Reveal();
  Touch({{0, {200, 300}}, {1, {340, 300}}});
  Touch({{0, {190, 300}}, {1, {350, 300}}});
  ASSERT_TRUE(w.gs()->soundFx->isPlaying());
  Touch({{1, {350, 300}}});  // finger 0 lifted: reported once as ended

  w.gs()->cup->NextStep();
  w.gs()->ShowTutorial(d->tutorialId);
  Snapshot s = Now();
  for (int i = 0; i < 10; ++i) Touch({{1, {360.0f + 10 * i, 300}}});
  Snapshot e = Now();
  EXPECT_EQ(e.left, s.left);
  EXPECT_EQ(e.right, s.right);
  EXPECT_EQ(e.scale, s.scale);
  EXPECT_EQ(e.progress, s.progress);
  EXPECT_TRUE(w.gs()->tutorial->GetBool("Show")) << "one finger does not hide the hint";
  EXPECT_FALSE(w.gs()->isTutorialSkipped);
}

TEST_F(Stretcher, OnceBothFingersAreLiftedItSeesNoTouches) {
  Reveal();
  Touch({{0, {200, 300}}, {1, {340, 300}}});
  Touch({{0, {190, 300}}, {1, {350, 300}}});
  Lift();
  w.gs()->cup->NextStep();
  w.gs()->ShowTutorial(d->tutorialId);
  w.Frames(5);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(w.gs()->tutorial->GetBool("Show")) << "no touches, so the hint stays";
}

TEST_F(Stretcher, TheSoundStartsOnceAndStopsOnlyWhenTwoFingersStandStill) {
  Reveal();
  size_t mark = w.trace.Mark();
  Touch({{0, {200, 300}}, {1, {340, 300}}});
  for (int i = 1; i <= 10; ++i) Touch({{0, {200.0f - 5 * i, 300}}, {1, {340.0f + 5 * i, 300}}});
  EXPECT_EQ(w.trace.Sounds(mark), (Names{"onDrag"})) << "started once, not restarted while it plays";
  EXPECT_TRUE(w.trace.Of("stop", "SoundFx", mark).empty());
  Touch({{0, {150, 300}}, {1, {390, 300}}});
  EXPECT_EQ(w.trace.Of("stop", "SoundFx", mark).size(), 1u);
  EXPECT_FALSE(w.gs()->soundFx->isPlaying());
}

TEST_F(Stretcher, HandsStopAtTheirBoxesAndTheSlimeWithinItsScale) {
  d->slime->localScale = {3, 0.1f, 1};  // authored out of bounds
  d->targetTime = 1000;
  Reveal();
  EXPECT_TRUE(d->slime->localScale == Vector3(1.9f, 0.8f, 1)) << "pulled in on the first frame, without touches";

  Touch({{0, {200, 300}}, {1, {340, 300}}});
  for (int i = 1; i <= 200; ++i) Touch({{0, {200.0f - 0.5f * i, 300}}, {1, {340, 300}}});
  EXPECT_NEAR(d->lhand->position().x, d->lMin->position().x, 1e-6);
  EXPECT_NEAR(d->rhand->position().x, d->rMax->position().x, 1e-6);
  EXPECT_EQ(d->slime->localScale.x, d->slimeMax.x);

  for (int i = 1; i <= 200; ++i) Touch({{0, {100, 300}}, {1, {340.0f - 0.5f * i, 300}}});
  EXPECT_NEAR(d->lhand->position().x, d->lMax->position().x, 1e-6);
  EXPECT_NEAR(d->rhand->position().x, d->rMin->position().x, 1e-6);
  EXPECT_EQ(d->slime->localScale.x, d->slimeMin.x);
  EXPECT_GT(d->currentProgress, 6) << "pushing together gathers time as pulling apart does";
}

TEST_F(Stretcher, AtFullStretchBothHandsAndTheirSleevesAreInsideThePicture) {
  d->targetTime = 1000;
  Reveal();
  Touch({{0, {200, 300}}, {1, {340, 300}}});
  for (int i = 1; i <= 200; ++i) Touch({{0, {200.0f - 0.5f * i, 300}}, {1, {340, 300}}});
  ASSERT_NEAR(d->lhand->position().x, d->lMin->position().x, 1e-6) << "at full stretch";
  Camera* cam = w.gs()->Camera();
  const float right = cam->orthographicSize * cam->aspect();
  for (const char* hand : {"LeftHand", "RightHand"}) {
    const float half = w.Get<SpriteRenderer>(hand)->sprite->worldSize().x / 2;
    const float x = SlimeWorld::Pos(hand).x;
    EXPECT_GE(x - half, -right) << hand;
    EXPECT_LE(x + half, right) << hand;
  }
}

// dt 0.25 keeps the sums exact: progress equal to the target never
// finishes; the first tick after it exceeds the target does, and the
// result follows at 0.5 s and 1.0 s.
TEST_F(Stretcher, ItFinishesOnlyPastTheTargetAndShowsTheResultOnTime) {
  const float dt = 0.25f;
  Reveal();
  d->currentProgress = d->targetTime;
  GameState* gs = w.gs();
  size_t routines = Routines::CountFor(gs);
  w.Frames(8, dt);
  EXPECT_TRUE(w.Active("Dragger")) << "exactly the target is not past it";
  EXPECT_EQ(Routines::CountFor(gs), routines);

  Touch({{0, {200, 300}}, {1, {340, 300}}}, dt);
  Touch({{0, {190, 300}}, {1, {340, 300}}}, dt);
  EXPECT_EQ(d->currentProgress, d->targetTime + dt);
  EXPECT_EQ(Routines::CountFor(gs), routines);

  const int slime = Dragger::NextSlimeIndex();
  size_t mark = w.trace.Mark();
  Touch({{0, {180, 300}}, {1, {340, 300}}}, dt);  // finishing: the rest of the tick still runs
  EXPECT_EQ(Routines::CountFor(gs), routines + 1);
  EXPECT_EQ(d->currentProgress, d->targetTime + 2 * dt);
  Touch({{0, {170, 300}}, {1, {340, 300}}}, dt);
  EXPECT_EQ(d->currentProgress, d->targetTime + 2 * dt) << "finished: the tick does nothing";
  EXPECT_TRUE(w.Active("Dragger"));
  EXPECT_FALSE(w.Active("Flash"));

  Touch({{0, {160, 300}}, {1, {340, 300}}}, dt);  // 0.5 s
  EXPECT_FALSE(w.Active("Dragger"));
  EXPECT_TRUE(w.Active("Flash"));
  EXPECT_TRUE(d->resultFx->isPlaying());
  EXPECT_FALSE(gs->soundFx->isPlaying());
  EXPECT_FALSE(w.Active("SlimeResult"));

  w.LiftFingers();
  w.Frame(dt);
  EXPECT_FALSE(w.Active("SlimeResult"));
  EXPECT_FALSE(w.Active("Restart"));
  gs->cup->NextStep();
  w.Frame(dt);  // 1.0 s
  EXPECT_TRUE(w.Active("SlimeResult"));
  EXPECT_TRUE(w.Active("SlimeFx"));
  EXPECT_TRUE(w.Active("Restart"));
  EXPECT_TRUE(gs->isTutorialSkipped) << "the result hides the hint";
  EXPECT_EQ(w.Get<SpriteRenderer>("SlimeResult")->sprite, gs->slimes[static_cast<size_t>(slime)]);
  EXPECT_EQ(w.trace.Sounds(mark), (Names{"Win"}));
  EXPECT_EQ(Dragger::NextSlimeIndex(), (slime + 1) % static_cast<int>(gs->slimes.size()));
}

}  // namespace
