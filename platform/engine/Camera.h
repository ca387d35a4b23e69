#pragma once
// The orthographic camera of a 2D scene.
//
//   Camera* cam = Camera::main();                      // first active camera
//   Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
//
// Screen points are pixels with the origin at the bottom left; the world
// point's z is the camera's z plus the screen point's z, as the engine the
// game was written for does it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class Camera : public Component {
public:
  static void Reflect(TypeBuilder<Camera>& t);

  float orthographicSize = 5;  // half the visible height in world units
  Color backgroundColor{0.2f, 0.2f, 0.25f, 1};

  static Camera* main();
  static inline int lookups = 0;  // how often main() searched the scene

  float aspect() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace Engine
