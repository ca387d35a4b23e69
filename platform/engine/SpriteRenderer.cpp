/*
 * Exposes the renderer's fields by name for reflection and reports sprite changes to the trace.
 */
#include "platform/engine/SpriteRenderer.h"

#include "platform/engine/Trace.h"

namespace Engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("color", &SpriteRenderer::color);
  t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
  t.Field("flipX", &SpriteRenderer::flipX);
}

void SpriteRenderer::SetSprite(Ref<Sprite> s) {
  sprite = s;
  // Setting the same sprite again is reported too; a null sprite gives an empty name.
  if (Trace::enabled)
    Trace::Emit("sprite", {{"object", sceneObject() ? sceneObject()->name : ""}, {"sprite", s.IsNull() ? "" : s->name}});
}

}  // namespace Engine
