#pragma once
// Draws a sprite at its object's transform, tinted, in sorting order.
//
//   renderer->SetSprite(slimes[i]);   // reported to the trace as "sprite"

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sprite.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
  static void Reflect(TypeBuilder<SpriteRenderer>& t);

  Ref<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;

  void SetSprite(Ref<Sprite> s);
};

}  // namespace Engine
