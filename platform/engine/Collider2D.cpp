/*
 * Answers point and circle queries by scanning the list of colliders and asking each shape for its
 * signed distance, negative inside. Colliders join the list when constructed and leave it when
 * destroyed, so it also holds disabled and inactive ones, and each query must filter with
 * Queryable() first. Object ids, not list order, decide between hits on different objects.
 */
#include "platform/engine/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/InstanceList.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace Engine {
Collider2D::Collider2D() { InstanceList<Collider2D>::Add(this); }
Collider2D::~Collider2D() { InstanceList<Collider2D>::Remove(this); }
const std::vector<Collider2D*>& Collider2D::All() { return InstanceList<Collider2D>::All(); }

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) { t.Field("offset", &Collider2D::offset); }
void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) { t.Field("radius", &CircleCollider2D::radius); }
void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) { t.Field("size", &BoxCollider2D::size); }

bool Collider2D::Queryable() const {
  // The owner is tested before it is used because a collider is listed from construction, when it
  // has none yet.
  return Exists() && enabled() && sceneObject() && sceneObject()->activeInHierarchy() &&
         !sceneObject()->destroyRequested();
}

Vector2 Collider2D::Center() const { return transform()->TransformPoint(Vector3(offset)).XY(); }

float CircleCollider2D::WorldRadius() const {
  Vector3 s = transform()->lossyScale();
  // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
  // -3) gives 1.5.
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

float CircleCollider2D::Distance(Vector2 p) const { return Vector2::Distance(p, Center()) - WorldRadius(); }

float BoxCollider2D::Distance(Vector2 p) const {
  // Work in the box's own space, then scale the result back to world units.
  Vector3 local = transform()->InverseTransformPoint(Vector3(p));
  Vector3 s = transform()->lossyScale();
  // Each value is the signed gap to the nearer edge on that axis. Width 2 at scale 3 with local x
  // 1.5 from the centre gives (1.5 - 1) * 3 = 1.5 world units. The absolute scale keeps the sign
  // right for mirrored boxes.
  float dx = (std::fabs(local.x - offset.x) - size.x * 0.5f) * std::fabs(s.x);
  float dy = (std::fabs(local.y - offset.y) - size.y * 0.5f) * std::fabs(s.y);
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  float outside = std::sqrt(ox * ox + oy * oy);
  // Inside, both gaps are 0 or less and the greater is the nearest edge: -0.2 and -0.5 give -0.2.
  return outside > 0 ? outside : std::max(dx, dy);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  Collider2D* best = nullptr;
  uint64_t bestId = 0;
  for (Collider2D* c : InstanceList<Collider2D>::All()) {
    if (!c->Queryable()) continue;
    if (((1 << c->sceneObject()->layer) & layerMask) == 0) continue;
    if (c->Distance(point) > radius) continue;
    // Scene order is creation order, which instance ids follow.
    if (!best || c->sceneObject()->InstanceId() < bestId) {
      best = c;
      bestId = c->sceneObject()->InstanceId();
    }
  }
  return best;
}

Collider2D* Physics2D::TopmostAt(Vector2 point) {
  Collider2D* best = nullptr;
  float bestZ = 0;
  int bestOrder = 0;
  uint64_t bestId = 0;
  for (Collider2D* c : InstanceList<Collider2D>::All()) {
    if (!c->Queryable() || !c->OverlapPoint(point)) continue;
    SceneObject* o = c->sceneObject();
    float z = o->transform()->position().z;
    auto* sr = o->GetComponentInChildren<SpriteRenderer>();
    int order = sr ? sr->sortingOrder : 0;
    uint64_t id = o->InstanceId();
    // Depths within 1e-6 count as equal, so rounding does not override the sorting order.
    bool better = !best || z < bestZ - 1e-6f ||
                  (std::fabs(z - bestZ) <= 1e-6f && (order > bestOrder || (order == bestOrder && id > bestId)));
    if (better) {
      best = c;
      bestZ = z;
      bestOrder = order;
      bestId = id;
    }
  }
  return best;
}

}  // namespace Engine
