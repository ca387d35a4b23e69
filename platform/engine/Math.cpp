/*
 * Holds the longer vector and quaternion operations. Rotations are expected to be unit
 * quaternions, and the interpolations clamp t, so they do not run past their ends.
 */
#include "platform/engine/Math.h"

#include <cstdio>

namespace Engine {

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.SqrMagnitude();
  // Comparing squares spares the root for short vectors and keeps a zero vector from being divided
  // by its length. (3, 4) limited to 2.5 becomes (1.5, 2).
  if (sq > maxLength * maxLength) {
    float m = std::sqrt(sq);
    return {v.x / m * maxLength, v.y / m * maxLength};
  }
  return v;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

Quaternion Quaternion::AngleAxisZ(float degrees) {
  // Quaternions store the half angle: 90 degrees gives z = w = 0.7071.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  return {0, 0, std::sin(half), std::cos(half)};
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to have a usable direction, so no rotation is returned instead of a division by
  // almost zero.
  if (m < 1e-12f) return identity;
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation; negating one end takes the shorter way round.
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa, wb;
  // For nearly equal rotations sin(theta) is close to zero, so plain linear weights replace the
  // division; the final Normalized restores unit length.
  if (cosTheta > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
      .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a, b));
  // Rounding can push the dot product just above 1, where acos would return NaN.
  if (d > 1) d = 1;
  return 2 * std::acos(d) * Mathf::Rad2Deg;
}

float Quaternion::ZDegrees() const {
  // atan2 gives a half angle in [-180, 180], so the whole angle spans
  // [-360, 360]: fold both ends back into (-180, 180].
  float d = 2 * std::atan2(z, w) * Mathf::Rad2Deg;
  // A half angle of 135 degrees gives 270, which becomes -90.
  if (d > 180) d -= 360;
  else if (d <= -180) d += 360;
  return d;
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
  Quaternion p(v.x, v.y, v.z, 0);
  // The conjugate is the inverse only at unit length; any other length would also scale the
  // vector.
  Quaternion conj(-x, -y, -z, w);
  Quaternion r = (*this) * p * conj;
  return {r.x, r.y, r.z};
}

std::string ToString(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

}  // namespace Engine
