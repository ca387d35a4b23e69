#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
//   t.position()           world position;   t.SetPosition(p)
//   t.rotation()           world rotation;   t.SetRotation(q)
//   t.localScale           scale relative to the parent
//   t.Rotate(0, 0, deg)    turn about the object's own z axis
//   t.Translate(v)         move in world space
//
// Every scene object has exactly one Transform, its first component.

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Transform : public Component {
public:

  Vector3 localPosition{};
  Quaternion localRotation = Quaternion::identity;
  Vector3 localScale{1, 1, 1};

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  // Product of the scales up the parent chain (ignores rotation, as 2D needs).
  Vector3 lossyScale() const;

  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(float xDeg, float yDeg, float zDeg);

  // Maps a point from this transform's local space to world space.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  Transform* parent() const;
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  // The first child whose object has that name.
  Transform* Find(std::string_view childName) const;

private:
  friend class SceneObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace Engine
