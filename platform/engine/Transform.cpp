/*
 * Converts points and rotations between local and world space by walking up parent_, with no
 * cached world values. SetPosition and SetRotation turn world values into local ones, and
 * SetParent uses both to hold an object in place while it changes parent.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace Engine {

Transform* Transform::parent() const { return parent_; }

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  Vector3 p = localRotation.Rotate(scaled) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: move, turn, scale. With scale 2 and position 1 on x
  // and no turn, local 3 maps to 7, and (7 - 1) / 2 gives 3 back.
  p = p - localPosition;
  Quaternion inv(-localRotation.x, -localRotation.y, -localRotation.z, localRotation.w);
  p = inv.Rotate(p);
  // An axis scaled to zero has no inverse, so it yields 0 instead of dividing.
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {safe(p.x, localScale.x), safe(p.y, localScale.y), safe(p.z, localScale.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  if (!parent_) {
    localRotation = world;
    return;
  }
  Quaternion p = parent_->rotation();
  Quaternion inv(-p.x, -p.y, -p.z, p.w);
  // World rotation is parent times local, so the parent's inverse goes on the left; negating x, y
  // and z inverts a unit quaternion.
  localRotation = (inv * world).Normalized();
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

void Transform::Rotate(float, float, float zDeg) {
  localRotation = (localRotation * Quaternion::AngleAxisZ(zDeg)).Normalized();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Taken before the relinking, as both read parent_. localScale is left alone, so the world scale
  // may change. newParent must not lie below this transform, or the walks up the chain would never
  // end.
  Vector3 wp = position();
  Quaternion wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->sceneObject()->name == childName) return c;
  return nullptr;
}

}  // namespace Engine
