#pragma once
// 2D colliders (circle and box) and the queries over them.
//
//   Collider2D* hit = Physics2D::OverlapCircle(p, radius, 1 << 8);  // layer mask
//   Collider2D* top = Physics2D::TopmostAt(worldPoint);             // for presses
//
// Queries ignore disabled colliders and colliders of inactive objects.
// Sizes follow the object's scale; a box also follows its rotation.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class Collider2D : public Component {
public:
  Collider2D();
  ~Collider2D() override;
  static void Reflect(TypeBuilder<Collider2D>& t);

  Vector2 offset;

  // Distance from the point to the collider's shape; 0 or less inside.
  virtual float Distance(Vector2 worldPoint) const = 0;
  bool OverlapPoint(Vector2 worldPoint) const { return Distance(worldPoint) <= 0; }
  // Whether the collider takes part in queries now.
  bool Queryable() const;

  static const std::vector<Collider2D*>& All();

protected:
  Vector2 Center() const;
};

class CircleCollider2D : public Collider2D {
public:
  static void Reflect(TypeBuilder<CircleCollider2D>& t);
  float radius = 0.5f;
  float Distance(Vector2 worldPoint) const override;
  float WorldRadius() const;
};

class BoxCollider2D : public Collider2D {
public:
  static void Reflect(TypeBuilder<BoxCollider2D>& t);
  Vector2 size{1, 1};
  float Distance(Vector2 worldPoint) const override;
};

class Physics2D {
public:
  // The first queryable collider on a layer of `layerMask` that overlaps the
  // circle, in scene order; null when none does.
  static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask);
  // The collider under the point nearest the camera (smallest z), ties going
  // to the higher sorting order, then to the later object.
  static Collider2D* TopmostAt(Vector2 point);
};

}  // namespace Engine
