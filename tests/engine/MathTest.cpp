// Vector and rotation maths: clamped interpolation, spherical rotation
// interpolation, the 2D length clamp, the approximate equality the game code
// relies on, and rotations about z.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// These tests compare the maths types with values worked out by hand. ExpectNear allows a small
// error per component and ExpectSameRotation compares rotations through their dot product, while
// Exactly is used where a result must come back without rounding. The last test takes the same
// rotations through a parent and child Transform, where local and world values differ.
void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// q and -q are the same rotation.
void ExpectSameRotation(Quaternion got, Quaternion want) {
  // For unit quaternions the dot product is the cosine of half the angle between them, and fabs
  // makes the sign irrelevant. A limit of 1 - 1e-6 lets through a difference of about 0.16
  // degrees.
  EXPECT_GT(std::fabs(Quaternion::Dot(got, want)), 1 - 1e-6f)
      << got.x << " " << got.y << " " << got.z << " " << got.w;
}

TEST(EngineMath, LerpClampsItsParameter) {
  struct Case {
    float t;
    Vector3 want;
  };
  // At t = 0.25 the result is 1 + 0.25 * 2 = 1.5, 2 - 0.25 * 4 = 1 and 3 + 0.25 * 4 = 4. The cases
  // -1 and 2.5 lie outside the range and must give the end points.
  const Vector3 a{1, 2, 3}, b{3, -2, 7};
  const Case cases[] = {
      {-1.0f, a}, {0.0f, a}, {0.25f, {1.5f, 1, 4}}, {0.5f, {2, 0, 5}}, {1.0f, b}, {2.5f, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectNear(Vector3::Lerp(a, b, c.t), c.want);
    Vector2 l2 = Vector2::Lerp(a.XY(), b.XY(), c.t);
    EXPECT_NEAR(l2.x, c.want.x, 1e-5f);
    EXPECT_NEAR(l2.y, c.want.y, 1e-5f);
  }
}

TEST(EngineMath, ClampMagnitudeShortensOnlyLongVectors) {
  // The length 5 is cut to 2.5, so both components are halved.
  Vector2 longer = Vector2::ClampMagnitude({3, 4}, 2.5f);
  EXPECT_NEAR(longer.x, 1.5f, 1e-6f);
  EXPECT_NEAR(longer.y, 2.0f, 1e-6f);
  // A vector within the limit, or exactly at it as in the next line, must come back untouched.
  // Scaling it anyway could change the last bits and fail Exactly.
  EXPECT_TRUE(Vector2::ClampMagnitude({0.3f, -0.4f}, 1).Exactly({0.3f, -0.4f}));
  EXPECT_TRUE(Vector2::ClampMagnitude({3, 4}, 5).Exactly({3, 4}));
  // A zero vector has no direction, and dividing by its length would give NaN, which is unequal to
  // 0.
  EXPECT_TRUE(Vector2::ClampMagnitude({0, 0}, 0).Exactly({0, 0}));
  Vector2 neg = Vector2::ClampMagnitude({-6, 8}, 1);
  EXPECT_NEAR(neg.Magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(neg.x, -0.6f, 1e-6f);
}

TEST(EngineMath, EqualityIsApproximateBelowTheSquaredDistanceThreshold) {
  static_assert(Engine::kVectorEpsilonSq == 9.9999994e-11f);
  // Squared distances just under and just over the threshold.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 0.0000094f, 2, 3));
  // 1.05e-5 squared is about 1.1e-10, just over the threshold.
  EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(0.0000105f, 0, 0));
  EXPECT_TRUE(Vector3(0, 0, 0) != Vector3(0.0000105f, 0, 0));
  EXPECT_TRUE(Vector2(0, 0) == Vector2(0.000006f, 0.000006f));   // 7.2e-11
  EXPECT_FALSE(Vector2(0, 0) == Vector2(0.000008f, 0.000008f));  // 1.28e-10
  // Exactly() is the component-wise test.
  EXPECT_FALSE(Vector3(1, 2, 3).Exactly(Vector3(1 + 0.0000094f, 2, 3)));
}

TEST(EngineMath, AngleAxisZTurnsCounterClockwise) {
  ExpectNear(Quaternion::AngleAxisZ(90).Rotate({1, 0, 0}), {0, 1, 0});
  ExpectNear(Quaternion::AngleAxisZ(-90).Rotate({1, 0, 0}), {0, -1, 0});
  ExpectNear(Quaternion::AngleAxisZ(180).Rotate({0, 2, 5}), {0, -2, 5});
  EXPECT_TRUE(Quaternion::AngleAxisZ(0).Exactly(Quaternion::identity));
}

TEST(EngineMath, ZDegreesStaysWithinAHalfTurnEitherWay) {
  struct Case {
    float in, want;
  };
  // Inputs past a half turn wrap by 360: 181 becomes -179 and -350 becomes 10. A turn of 360 gives
  // the negated identity quaternion, which must still read as 0.
  const Case cases[] = {{0, 0},     {45, 45},   {-45, -45}, {179, 179}, {181, -179},
                        {270, -90}, {-270, 90}, {-181, 179}, {360, 0},  {-350, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    float got = Quaternion::AngleAxisZ(c.in).ZDegrees();
    // The bounds leave 0.001 degrees for rounding near the half turn.
    EXPECT_GT(got, -180.001f);
    EXPECT_LE(got, 180.001f);
    EXPECT_NEAR(got, c.want, 1e-3f);
  }
}

TEST(EngineMath, SlerpFollowsTheShortestArcWithAClampedParameter) {
  Quaternion a = Quaternion::identity, b = Quaternion::AngleAxisZ(90);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxisZ(45));
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxisZ(22.5f));
  ExpectSameRotation(Quaternion::Slerp(a, b, -3), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 7), b);
  // 350 degrees is 10 degrees the other way: halfway is -5, not 175.
  ExpectSameRotation(Quaternion::Slerp(a, Quaternion::AngleAxisZ(350), 0.5f), Quaternion::AngleAxisZ(-5));
  // Nearly equal rotations still give a unit quaternion.
  Quaternion near = Quaternion::Slerp(a, Quaternion::AngleAxisZ(0.01f), 0.5f);
  // The dot product of a quaternion with itself is its squared length. For so short an arc the
  // sine that slerp divides by is close to zero, which makes this the delicate case.
  EXPECT_NEAR(Quaternion::Dot(near, near), 1.0f, 1e-6f);
}

TEST(EngineMath, TransformRotateTurnsAboutZAndCarriesChildren) {
  Engine::Ref<Engine::SceneObject> parent = Engine::SceneObject::Create("Parent");
  Engine::Ref<Engine::SceneObject> child = Engine::SceneObject::Create("Child");
  Engine::Transform* p = parent->transform();
  Engine::Transform* c = child->transform();
  p->localPosition = {1, 1, 0};
  c->SetParent(p);
  // With the parent at (1, 1, 0) and not yet turned, this gives the child a local offset of (1, 0,
  // 0).
  c->SetPosition({2, 1, 0});  // one unit to the right of the parent
  // Two turns of 45 degrees must add up to 90. The child's offset (1, 0) then becomes (0, 1),
  // which puts it at (1, 2) in the world.
  p->Rotate(0, 0, 45);
  p->Rotate(0, 0, 45);
  EXPECT_NEAR(p->rotation().ZDegrees(), 90, 1e-3f);
  ExpectNear(c->position(), {1, 2, 0});
  ExpectSameRotation(c->rotation(), Quaternion::AngleAxisZ(90));
  // World rotation set on the child is kept relative to the parent.
  c->SetRotation(Quaternion::AngleAxisZ(30));
  // The parent is turned by 90, so a world angle of 30 is stored as 30 - 90 = -60.
  ExpectSameRotation(c->localRotation, Quaternion::AngleAxisZ(-60));
  ExpectSameRotation(c->rotation(), Quaternion::AngleAxisZ(30));
}

}  // namespace
