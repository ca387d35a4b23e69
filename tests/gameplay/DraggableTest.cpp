// The draggable base of every one-finger tool, tried with a probe tool in
// the real scene (whose GameState, camera and hint overlay it uses): a press
// picks the tool up, it follows the pointer in the plane z = 0 through
// ValidateInput, a refusal pauses it, and an accepted tool ignores the pointer.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "gameplay/SlimeWorld.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/SpriteRenderer.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

// A concrete tool for the tests: it counts the drag hooks and lets a test choose what
// ValidateInput answers. OnBeginDrag and OnDrop forward to Draggable after counting, so the base's
// own pick-up and drop handling still runs under test; OnPause only counts.
class ProbeTool : public Draggable {
public:
  std::function<Vector3(Vector3)> answer;  // ValidateInput's answer; pass-through when empty
  int pauses = 0, begins = 0, drops = 0;

protected:
  Vector3 ValidateInput(Vector3 pos) override { return answer ? answer(pos) : pos; }
  void OnPause() override { ++pauses; }
  void OnBeginDrag() override {
    ++begins;
    Draggable::OnBeginDrag();
  }
  void OnDrop() override {
    ++drops;
    Draggable::OnDrop();
  }
};

// A free spot of the scene, away from the bowl and every other collider.
const Vector3 kSpot{0, 3, 0};

// googletest builds a new fixture for each test, so every test starts with its own scene and a
// probe whose counters are zero and whose answer is empty.
class DraggableTool : public testing::Test {
protected:
  void SetUp() override {
    w.Quiet();
    Ref<SceneObject> o = SceneObject::Create("Probe");
    o->transform()->localPosition = kSpot;
    collider = o->AddComponent<CircleCollider2D>();
    // The press at kSpot hits the middle of this circle.
    collider->radius = 0.5f;
    tool = o->AddComponent<ProbeTool>();
    w.Frame();
  }
  SlimeWorld w;
  ProbeTool* tool = nullptr;
  CircleCollider2D* collider = nullptr;
};

TEST_F(DraggableTool, APickUpHidesTheHintAndTheReleaseGivesTheColliderBack) {
  // A hint must be showing first, or the check that Show is false after the pick-up would prove
  // nothing.
  w.gs()->ShowTutorial(1);
  w.PressAt(kSpot);
  w.Frame();
  EXPECT_EQ(tool->begins, 1);
  EXPECT_TRUE(tool->isDrag);
  EXPECT_FALSE(collider->enabled()) << "disabled for the whole hold";
  EXPECT_TRUE(w.gs()->isTutorialSkipped);
  EXPECT_FALSE(w.gs()->tutorial->GetBool("Show"));
  EXPECT_TRUE(tool->originPosition == kSpot);

  w.Frames(3);
  w.Release();
  w.Frame();
  EXPECT_EQ(tool->drops, 1) << "the release reaches the tool although its collider was off";
  EXPECT_FALSE(tool->isDrag);
  EXPECT_TRUE(collider->enabled());
}

TEST_F(DraggableTool, AnAcceptedToolIgnoresPressAndRelease) {
  tool->isDrop = true;
  w.gs()->ShowTutorial(1);
  // Taken after ShowTutorial, so that call's own write of Show is not counted below.
  size_t mark = w.trace.Mark();
  w.PressAt(kSpot);
  w.Frame();
  w.MoveTo(kSpot + Vector3(1, 0, 0));
  w.Frame();
  EXPECT_FALSE(tool->isDrag);
  EXPECT_EQ(tool->begins, 0);
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(tool->transform()->position() == kSpot);
  EXPECT_FALSE(w.gs()->isTutorialSkipped) << "the hint is not hidden";
  EXPECT_TRUE(w.trace.Params("Tutorial", "Show", mark).empty());
  w.Release();
  w.Frame();
  EXPECT_EQ(tool->drops, 0);
}

TEST_F(DraggableTool, AHeldToolFollowsThePointerAtZeroDepthKeepingItsRotation) {
  tool->transform()->SetRotation(Quaternion::AngleAxisZ(30));
  w.PressAt(kSpot);
  w.Frame();
  Transform* cam = w.Obj("Main Camera")->transform();
  // The camera stands before, behind and in the plane z = 0. The target's y changes with it (1.0,
  // 2.3, 2.0), so a tool that stopped following would fail the next pass.
  for (float camZ : {-10.0f, 3.0f, 0.0f}) {
    SCOPED_TRACE(camZ);
    cam->localPosition.z = camZ;
    Vector3 target{-1.5f, 2.0f + camZ / 10, 0};
    w.MoveTo(target);
    w.Frame();
    Vector3 p = tool->transform()->position();
    EXPECT_NEAR(p.x, target.x, 1e-4);
    EXPECT_NEAR(p.y, target.y, 1e-4);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(tool->transform()->rotation().ZDegrees(), 30, 1e-3);
  }
}

TEST_F(DraggableTool, AHeldToolDoesNotSearchForTheCameraEachFrame) {
  // Both screen points are worked out before the count is taken, so converting them cannot add
  // camera lookups to the measured frames.
  Vector2 from = App::Gestures::ToScreen(kSpot);
  Vector2 to = App::Gestures::ToScreen(kSpot + Vector3(1, -1, 0));
  w.g.Press(from);
  w.Frame();  // the press itself looks for the camera to find the collider
  int before = Camera::lookups;
  // Thirty equal steps: i = 15 is halfway and i = 30 is the end point. A search in each frame
  // would add 30 lookups, where at most one is allowed.
  for (int i = 1; i <= 30; ++i) {
    w.g.MoveTo(from + (to - from) * (i / 30.0f));
    w.Frame();
  }
  EXPECT_LE(Camera::lookups, before + 1) << "GameState caches the camera";
  EXPECT_NEAR(tool->transform()->position().x, kSpot.x + 1, 1e-3);
}

TEST_F(DraggableTool, AHomeSetInTheEditorIsKept) {
  // Only a zero originPosition is filled in at pick-up. This one is not zero and differs from
  // kSpot, so an overwrite would show.
  tool->originPosition = {1, 2, 0};
  w.PressAt(kSpot);
  w.Frame();
  EXPECT_TRUE(tool->originPosition == Vector3(1, 2, 0));
}

// The zero vector doubles as "no home recorded yet", so a home that really is the origin is taken
// anew at each pick-up.
TEST_F(DraggableTool, AToolAtTheOriginTakesItsHomeAgainAtEachPickUp) {
  tool->transform()->SetPosition(Vector3::zero);
  // The bowl's collider covers the origin; move it away for this test.
  w.ColliderOf("Cup")->SetEnabled(false);
  for (int i = 0; i < 2; ++i) {
    w.PressAt({0, 0, 0});
    w.Frame();
    EXPECT_TRUE(tool->originPosition == Vector3::zero);
    w.Release();
    w.Frame();
  }
  // Still the zero vector, so the next pick-up records wherever the tool is.
  w.PressAt({0, 0, 0});
  w.Frame();
  // This drag began at the origin, so the home is still zero when the tool is let go at (2, 1).
  // The next press there records (2, 1) as the home.
  w.MoveTo({2, 1, 0});
  w.Frame();
  w.Release();
  w.Frame();
  w.PressAt({2, 1, 0});
  w.Frame();
  EXPECT_NEAR(tool->originPosition.x, 2, 1e-4);
  EXPECT_NEAR(tool->originPosition.y, 1, 1e-4);
}

TEST_F(DraggableTool, ARefusalInAnyComponentPausesWithoutMoving) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The lowest finite float counts as a refusal just as minus infinity does, in any one component.
  const float lowest = -std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    Vector3 answer;
    bool pauses;
  };
  const Case cases[] = {
      {"x -inf", {-inf, 5, 5}, true}, {"y -inf", {5, -inf, 5}, true},
      {"z -inf", {5, 5, -inf}, true}, {"most negative finite", {lowest, 1, 1}, true},
      {"NaN z", {1, 1, nan}, false},  {"plain", {1, 1, 7}, false},
  };
  w.PressAt(kSpot);
  w.Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One hold serves all the cases, so the tool goes back to kSpot before each; an accepted
    // answer would otherwise leave it at (1, 1, 0) for the next.
    tool->transform()->SetPosition(kSpot);
    // The lambda refers to an element of cases, so no frame may run with it once this test body
    // has ended.
    tool->answer = [&c](Vector3) { return c.answer; };
    int pausesBefore = tool->pauses;
    // From the second case on the pointer is already at this point, so the answer has to be asked
    // for in every held frame, not just when the pointer moves.
    w.MoveTo(kSpot + Vector3(0.3f, 0, 0));
    w.Frame();
    Vector3 p = tool->transform()->position();
    if (c.pauses) {
      EXPECT_EQ(tool->pauses, pausesBefore + 1);
      EXPECT_TRUE(p == kSpot);
    } else {
      EXPECT_EQ(tool->pauses, pausesBefore);
      EXPECT_TRUE(p == Vector3(1, 1, 0)) << "(x, y) of the answer, z = 0";
    }
  }
}

TEST(DraggedTool, StaysWholeInsideThePictureWhereThePointerLeavesIt) {
  SlimeWorld w;
  w.Quiet();
  WaterCup* water = w.Reveal<WaterCup>("Water");
  ASSERT_TRUE(water);
  // Half the upright sprite's size is the margin the tool's centre must keep from each edge for
  // the whole picture of it to stay visible.
  const Vector2 half = SlimeWorld::Get<SpriteRenderer>("WaterUpright")->sprite->worldSize() * 0.5f;
  Camera* cam = w.gs()->Camera();
  // orthographicSize is half the view's height, and times the aspect it gives half the width. The
  // limits below are symmetric, which takes the view to be centred on the world origin.
  const float top = cam->orthographicSize, right = top * cam->aspect();
  w.PressAt(SlimeWorld::Pos("Water"));
  w.Frame();
  // Screen points past each edge, as in the bars beside and above the picture.
  const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
  // The last point lies past two edges at once, so both axes must be limited in the same frame.
  for (Vector2 pointer : {Vector2{-200, H / 2}, Vector2{W + 200, H / 2}, Vector2{W / 2, -300}, Vector2{W / 2, H + 300},
                          Vector2{-50, -50}}) {
    // These are raw screen pixels, so they go to the gesture driver directly; w.MoveTo takes world
    // positions.
    w.g.MoveTo(pointer);
    w.Frames(2);
    Vector3 p = SlimeWorld::Pos("Water");
    EXPECT_GE(p.x - half.x, -right - 1e-4f) << pointer.x << "," << pointer.y;
    EXPECT_LE(p.x + half.x, right + 1e-4f) << pointer.x << "," << pointer.y;
    EXPECT_GE(p.y - half.y, -top - 1e-4f) << pointer.x << "," << pointer.y;
    EXPECT_LE(p.y + half.y, top + 1e-4f) << pointer.x << "," << pointer.y;
  }
  // Inside the picture it follows the pointer exactly.
  w.MoveTo({0.5f, 0.5f, 0});
  w.Frames(2);
  EXPECT_NEAR(SlimeWorld::Pos("Water").x, 0.5f, 1e-3f);
  EXPECT_NEAR(SlimeWorld::Pos("Water").y, 0.5f, 1e-3f);
}

}  // namespace
