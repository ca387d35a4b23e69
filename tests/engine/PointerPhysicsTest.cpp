// Pointer presses and releases, and the 2D collider queries behind them: the
// press goes to the topmost enabled collider under the pointer; the release
// goes to whoever got the press, even if its collider was disabled since;
// the overlap query honours layers and ignores disabled colliders.

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/Probe.h"
#include "platform/engine/Button.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteRenderer.h"

using namespace Engine;
using EngineFixture::PointerFrame;

namespace {

// The tests build small scenes of discs, each with a circle collider and a Probe, and read the
// outcome from the probe journal or from the query's result. The pointer tests pass one pointer
// state per PointerFrame call, so a press or a release is a change between two successive calls.
// The journal also records hooks such as Awake and Start, so tests clear it once the scene is in
// the state they want to measure from. The physics tests at the end call the colliders directly
// and run no frames.
Ref<SceneObject> Disc(const std::string& name, Vector3 at, float radius, int layer = 0) {
  Ref<SceneObject> o = SceneObject::Create(name);
  o->transform()->localPosition = at;
  o->layer = layer;
  o->AddComponent<CircleCollider2D>()->radius = radius;
  o->AddComponent<Probe>();
  return o;
}

class EnginePointer : public testing::Test {
protected:
  void SetUp() override { EngineFixture::MakeCamera(); }
};

TEST_F(EnginePointer, PressGoesToTheColliderNearestTheCamera) {
  Ref<SceneObject> back = Disc("Back", {0, 0, 0}, 1);
  // Front covers x from -0.5 to 1.5 and Back from -1 to 1, so the press at 0.2 is inside both.
  // Front wins by its lower z, which is nearer the camera.
  Ref<SceneObject> front = Disc("Front", {0.5f, 0, -1}, 1);
  Probe::journal.clear();
  PointerFrame({0.2f, 0, 0}, true);
  EXPECT_EQ(Probe::Count("Front:OnPointerDown"), 1);
  EXPECT_EQ(Probe::Count("Back:OnPointerDown"), 0);
  EXPECT_EQ(Runtime::pressedObject().Get(), front.Get());

  // Where only the back one is under the pointer, it gets the press.
  PointerFrame({-0.8f, 0, 0}, false);
  // The frame above released the first press, so the next one counts as new. The point is 0.8 from
  // Back's centre but 1.3 from Front's, outside its radius of 1.
  Probe::journal.clear();
  PointerFrame({-0.8f, 0, 0}, true);
  EXPECT_EQ(Probe::Count("Back:OnPointerDown"), 1);
  EXPECT_EQ(Probe::Count("Front:OnPointerDown"), 0);
}

TEST_F(EnginePointer, AtEqualDepthTheHigherSortingOrderWins) {
  Ref<SceneObject> above = Disc("Above", {0, 0, 0}, 1);
  // Both discs have the same position and radius, so only the sorting order, 5 against 1, can put
  // Above on top.
  above->AddComponent<SpriteRenderer>()->sortingOrder = 5;
  Ref<SceneObject> below = Disc("Below", {0, 0, 0}, 1);  // made later, drawn under
  below->AddComponent<SpriteRenderer>()->sortingOrder = 1;
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  EXPECT_EQ(Probe::Count("Above:OnPointerDown"), 1);
  EXPECT_EQ(Probe::Count("Below:OnPointerDown"), 0);
}

TEST_F(EnginePointer, DisabledOrInactiveCollidersTakeNoPress) {
  Ref<SceneObject> back = Disc("Back", {0, 0, 0}, 1);
  Ref<SceneObject> off = Disc("Off", {0, 0, -1}, 1);
  // Hidden and Off both lie nearer the camera than Back, so either would take the press if it were
  // not skipped.
  Ref<SceneObject> hidden = Disc("Hidden", {0, 0, -2}, 1);
  off->GetComponent<CircleCollider2D>()->SetEnabled(false);
  hidden->SetActive(false);
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  EXPECT_EQ(Probe::Count("Back:OnPointerDown"), 1);
  EXPECT_EQ(Probe::Count("Off:OnPointerDown"), 0);
  EXPECT_EQ(Probe::Count("Hidden:OnPointerDown"), 0);
}

TEST_F(EnginePointer, APressOverNothingReachesNobody) {
  Disc("Far", {3, 3, 0}, 0.5f);
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  // The release happens right over Far, so being under the pointer at that moment is not enough to
  // receive it.
  PointerFrame({3, 3, 0}, false);
  EXPECT_EQ(Probe::Count("Far:OnPointerDown"), 0);
  EXPECT_EQ(Probe::Count("Far:OnPointerUp"), 0) << "a release without a press goes nowhere";
  EXPECT_TRUE(Runtime::pressedObject().IsNull());
}

TEST_F(EnginePointer, ReleaseGoesToThePressedObjectEvenWithItsColliderDisabled) {
  Ref<SceneObject> cup = Disc("Cup", {0, 0, 0}, 0.5f);
  Ref<SceneObject> bowl = Disc("Bowl", {2, 0, 0}, 1);
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  // The dragged tool disables its collider and the pointer moves over another one.
  cup->GetComponent<CircleCollider2D>()->SetEnabled(false);
  // The button stays down while the pointer moves onto Bowl, so entering a collider does not count
  // as a press.
  PointerFrame({1, 0, 0}, true);
  PointerFrame({2, 0, 0}, true);
  // Bowl is under the pointer here and Cup's collider is off. The release can reach Cup only
  // because the pressed object was remembered.
  PointerFrame({2, 0, 0}, false);
  EXPECT_EQ(Probe::Count("Cup:OnPointerDown"), 1);
  EXPECT_EQ(Probe::Count("Cup:OnPointerUp"), 1);
  EXPECT_EQ(Probe::Count("Bowl:OnPointerDown"), 0);
  EXPECT_EQ(Probe::Count("Bowl:OnPointerUp"), 0);
  EXPECT_TRUE(Runtime::pressedObject().IsNull());

  // Holding does not repeat the press.
  PointerFrame({2, 0, 0}, true);
  // The release above made the last frame a new press. This one has the button still down and adds
  // nothing, so the count stays at 1.
  PointerFrame({2, 0, 0}, true);
  EXPECT_EQ(Probe::Count("Bowl:OnPointerDown"), 1);
}

TEST_F(EnginePointer, DisabledComponentsOfThePressedObjectHearNothing) {
  Ref<SceneObject> cup = Disc("Cup", {0, 0, 0}, 0.5f);
  // The collider stays enabled, so the press still lands on Cup. Only the delivery to the disabled
  // Probe is held back.
  cup->GetComponent<Probe>()->SetEnabled(false);
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  PointerFrame({0, 0, 0}, false);
  EXPECT_EQ(Probe::Count("Cup:OnPointerDown"), 0);
  EXPECT_EQ(Probe::Count("Cup:OnPointerUp"), 0);
}

TEST_F(EnginePointer, ADestroyedPressedObjectGetsNoRelease) {
  Ref<SceneObject> cup = Disc("Cup", {0, 0, 0}, 0.5f);
  PointerFrame({0, 0, 0}, true);
  SceneObject::Destroy(cup.Get());
  // A frame with the button still down runs after Destroy. The journal is cleared only then, so
  // that hooks from tearing the object down do not count as a release.
  PointerFrame({0, 0, 0}, true);
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, false);
  EXPECT_TRUE(Probe::journal.empty());
}

TEST_F(EnginePointer, AButtonClicksWhenReleasedOverItself) {
  // The button knows its method only as the string "Poke", which Probe's Reflect ties to the
  // function.
  Probe::RegisterType();
  Ref<SceneObject> target = SceneObject::Create("Target");
  target->AddComponent<Probe>();
  Ref<SceneObject> b = Disc("Restart", {0, 0, 0}, 0.5f);
  auto* button = b->AddComponent<Button>();
  button->target = target;
  button->method = "Poke";
  Probe::journal.clear();
  PointerFrame({0, 0, 0}, true);
  // The pointer may move between press and release: 0.1 is still inside the radius of 0.5. The
  // click comes on release, not on press.
  PointerFrame({0.1f, 0, 0}, false);
  EXPECT_EQ(Probe::Count("Target:Poke"), 1);

  // Released away from the button: no click.
  PointerFrame({0, 0, 0}, true);
  PointerFrame({3, 0, 0}, false);
  // The journal was not cleared since the first click, so a count still at 1 means that no second
  // click was made.
  EXPECT_EQ(Probe::Count("Target:Poke"), 1);

  // A method that is not there is reported, not called.
  LogCapture log;
  button->method = "Nope";
  PointerFrame({0, 0, 0}, true);
  PointerFrame({0, 0, 0}, false);
  EXPECT_TRUE(log.Contains("Nope"));
}

// ---- overlap query --------------------------------------------------------

TEST(EnginePhysics, OverlapCircleHonoursTheLayerMask) {
  Ref<SceneObject> bowl = Disc("Bowl", {0, 0, 0}, 1, 8);
  Ref<SceneObject> table = Disc("Table", {0, 0, 0}, 1, 9);
  // The mask has one bit per layer, so 1 << 8 selects layer 8 alone. The two discs coincide, and
  // the mask is all that tells them apart.
  Collider2D* hit = Physics2D::OverlapCircle({0.5f, 0}, 0.2f, 1 << 8);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), bowl.Get());
  hit = Physics2D::OverlapCircle({0.5f, 0}, 0.2f, 1 << 9);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), table.Get());
  EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.2f, 1 << 3), nullptr);
  // An empty mask selects no layer and so finds nothing.
  EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.2f, 0), nullptr);
  // Layer 31 is a valid layer too.
  Ref<SceneObject> top = Disc("Top", {5, 5, 0}, 1, 31);
  // ~0 sets all 32 bits, including the sign bit that stands for layer 31. Top is far from the
  // other discs, so it is the only one in reach.
  hit = Physics2D::OverlapCircle({5, 5}, 0.1f, ~0);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), top.Get());
}

TEST(EnginePhysics, OverlapCircleMeasuresFromTheEdges) {
  Ref<SceneObject> bowl = Disc("Bowl", {0, 0, 0}, 0.5f, 8);
  struct Case {
    Vector2 point;
    float radius;
    bool hit;
  };
  // A hit needs the query radius to cover the gap to the disc's edge. From (1.2, 0) the gap is 1.2
  // - 0.5 = 0.7, so 0.6 misses and 0.8 hits. From (0.6, 0.6) it is about 0.849 - 0.5 = 0.349,
  // between 0.34 and 0.35. A radius of 0 still hits when the point is inside.
  const Case cases[] = {
      {{1.2f, 0}, 0.6f, false}, {{1.2f, 0}, 0.8f, true}, {{0, 0}, 0, true},
      {{0, -0.9f}, 0.41f, true}, {{0.6f, 0.6f}, 0.35f, true}, {{0.6f, 0.6f}, 0.34f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " r " << c.radius);
    EXPECT_EQ(Physics2D::OverlapCircle(c.point, c.radius, 1 << 8) != nullptr, c.hit);
  }
  // Scaling the object scales its collider.
  bowl->transform()->localScale = {2, 2, 1};
  // The scaled radius is 1, which leaves a gap of 0.05. Unscaled, the gap would be 0.55 and the
  // query would miss.
  EXPECT_NE(Physics2D::OverlapCircle({1.05f, 0}, 0.1f, 1 << 8), nullptr);
}

TEST(EnginePhysics, OverlapCircleIgnoresDisabledInactiveAndDoomedColliders) {
  Ref<SceneObject> off = Disc("Off", {0, 0, 0}, 1, 8);
  Ref<SceneObject> hidden = Disc("Hidden", {0, 0, 0}, 1, 8);
  Ref<SceneObject> doomed = Disc("Doomed", {0, 0, 0}, 1, 8);
  Ref<SceneObject> on = Disc("On", {0, 0, 0}, 1, 8);
  off->GetComponent<CircleCollider2D>()->SetEnabled(false);
  hidden->SetActive(false);
  // No frame runs before the query, so a destroyed object must drop out of it from the moment
  // Destroy is called.
  SceneObject::Destroy(doomed.Get());
  Collider2D* hit = Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 8);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), on.Get());
  on->GetComponent<CircleCollider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 8), nullptr);
  // Re-enabled, the first in scene order answers.
  off->GetComponent<CircleCollider2D>()->SetEnabled(true);
  on->GetComponent<CircleCollider2D>()->SetEnabled(true);
  hit = Physics2D::OverlapCircle({0, 0}, 0.1f, 1 << 8);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->sceneObject(), off.Get());
}

TEST(EnginePhysics, BoxColliderFollowsRotationAndOffset) {
  Ref<SceneObject> o = SceneObject::Create("Box");
  auto* box = o->AddComponent<BoxCollider2D>();
  // The size is the full width and height, so the box reaches 2 to each side and 0.5 up and down.
  box->size = {4, 1};
  EXPECT_TRUE(box->OverlapPoint({1.9f, 0}));
  EXPECT_FALSE(box->OverlapPoint({0, 1}));
  o->transform()->Rotate(0, 0, 90);
  EXPECT_FALSE(box->OverlapPoint({1.9f, 0}));
  EXPECT_TRUE(box->OverlapPoint({0, 1.9f}));
  box->offset = {1, 0};  // in the box's own space: now up after the turn
  // The turned offset moves the centre to (0, 1), so the box now spans y from -1 to 3. That takes
  // in 2.9, leaves out -1.5, and puts (0, 4) at a distance of 1.
  EXPECT_TRUE(box->OverlapPoint({0, 2.9f}));
  EXPECT_FALSE(box->OverlapPoint({0, -1.5f}));
  EXPECT_NEAR(box->Distance({0, 4}), 1.0f, 1e-5f);
}

}  // namespace
