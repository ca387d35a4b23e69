/*
 * Finds the scene's camera and maps between pixels and world units around its position; its
 * rotation and scale take no part.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  ++lookups;
  for (auto& o : Scene::Current().objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    if (auto* c = o->GetComponent<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

float Camera::aspect() const { return Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1; }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Vector3 p = transform()->position();
  float h = orthographicSize, w = orthographicSize * aspect();
  // With size 5 on an 800 by 600 screen, w is about 6.67. Pixel x 600 becomes 1200 / 800 - 1 =
  // 0.5, so the point lies about 3.33 units right of the camera.
  return {p.x + (s.x / Screen::width * 2 - 1) * w, p.y + (s.y / Screen::height * 2 - 1) * h, p.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 p = transform()->position();
  float h = orthographicSize, w = orthographicSize * aspect();
  // Undoes ScreenToWorldPoint, so the two must change together.
  return {((world.x - p.x) / w + 1) * 0.5f * Screen::width, ((world.y - p.y) / h + 1) * 0.5f * Screen::height,
          world.z - p.z};
}

}  // namespace Engine
