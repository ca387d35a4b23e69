/*
 * Defines small value types that are passed by copy, with the short operations inline and the
 * longer ones in the source file. Their defaults differ: vectors start at zero, a Quaternion at no
 * rotation and colours at opaque black. Equality differs too: vectors compare with a tolerance,
 * colours channel by channel, and Quaternion offers only Exactly. Nothing here checks for zero
 * divisors or out-of-range channels.
 */
#pragma once
// Vectors, rotations and colours of the engine, single precision.
//
//   Vector3 p = Vector3::Lerp(a, b, t);          // t clamped to 0..1
//   bool same = (p == q);                        // approximate: squared distance < 9.9999994e-11
//   Quaternion r = Quaternion::Slerp(Quaternion::identity, target, t);
//   Vector2 d = Vector2::ClampMagnitude(offset, radius);
//   Quaternion z = Quaternion::AngleAxisZ(90);   // degrees about z
//
// Equality operators are the approximate test the game code relies on;
// Exactly() compares component by component.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Engine {

// The square of a distance of about 0.00001: points 0.000005 apart are equal, points 0.00002 apart
// are not.
constexpr float kVectorEpsilonSq = 9.99999944e-11f;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
  // For callers to whom the smallest change counts, such as Input telling a moved finger from a
  // stationary one.
  bool Exactly(Vector2 o) const { return x == o.x && y == o.y; }

  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // Not transitive: a can equal b and b equal c while a and c differ. Unsuitable as a key
  // comparison for that reason.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < kVectorEpsilonSq; }
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vector2 does not slip into 3D arithmetic with z silently set to 0.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static const Vector3 zero;
  static const Vector3 one;
  // Test for this value with Exactly: operator== subtracts first, infinity minus infinity is NaN,
  // and the comparison then comes out false.
  static Vector3 NegativeInfinity() {
    float n = -std::numeric_limits<float>::infinity();
    return {n, n, n};
  }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector2 XY() const { return {x, y}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static float Distance(Vector3 a, Vector3 b);
  bool Exactly(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }

  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < kVectorEpsilonSq; }
  friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

// Defined outside the struct because the type is incomplete inside its own body; inline lets each
// including source file share one object. The constexpr constructor makes the value ready before
// any dynamic initialisation runs.
inline const Vector3 Vector3::zero{0, 0, 0};
inline const Vector3 Vector3::one{1, 1, 1};

struct Quaternion {
  // w = 1 makes the default the identity; all four at zero would be no rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;
  // Rotation of `degrees` about the z axis (counter-clockwise seen from -z).
  static Quaternion AngleAxisZ(float degrees);
  // Spherical interpolation, t clamped to 0..1, shortest path.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // For unit quaternions this is the cosine of half the angle between them, up to sign. Slerp and
  // Angle both deal with the negative case.
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(Quaternion a, Quaternion b);  // degrees between two rotations
  // Angle about z in degrees, for rotations about z only (-180..180].
  float ZDegrees() const;
  Quaternion Normalized() const;
  Vector3 Rotate(Vector3 v) const;

  // The product applies b first, then a, as Rotate puts the left factor outermost. Swapping the
  // operands generally changes the result.
  friend Quaternion operator*(Quaternion a, Quaternion b);
  bool Exactly(Quaternion o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

inline const Quaternion Quaternion::identity{0, 0, 0, 1};

// Channels are floats with full intensity at 1. They are not clamped, so arithmetic can leave the
// 0 to 1 range.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  // No tolerance here: colours that were computed in different ways may differ in the last bit and
  // compare unequal.
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// The byte form, with full intensity at 255 rather than 1. No implicit conversion to or from Color
// exists, so the scales cannot be mixed by accident.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(Color32 p, Color32 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// The corner x, y and the size; DrawList::Build reads the corner as the top left one.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

namespace Mathf {
// NaN fails both comparisons and comes back unchanged, so it also passes through the Lerp
// functions.
inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// Pi / 180 and 180 / pi, rounded to float: converting there and back can change the last digits.
constexpr float Deg2Rad = 0.017453292f;
constexpr float Rad2Deg = 57.29578f;
// The largest finite float, unlike the infinity used by NegativeInfinity.
constexpr float MaxValue = 3.40282347e38f;
}  // namespace Mathf

std::string ToString(Vector3 v);

}  // namespace Engine
