#include "platform/backend/web/CanvasRenderer.h"

#include <cmath>

#include "platform/backend/web/WebBridge.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Sprite.h"

namespace Backends {

int CanvasRenderer::IdFor(const Engine::Sprite& sprite) {
  auto it = ids_.find(&sprite);
  if (it != ids_.end() && it->second.life.lock() == sprite.Life()) return it->second.id;
  Entry e{sprite.Life(), nextId_++};
  if (!sprite.path.empty()) {
    slime_web_register_sprite(e.id, Engine::Assets::FullPath(sprite.path).c_str(), sprite.width, sprite.height, nullptr);
  } else if (const uint8_t* px = sprite.Pixels()) {
    slime_web_register_sprite(e.id, "", sprite.width, sprite.height, px);
  }
  ids_[&sprite] = e;
  return e.id;
}

void CanvasRenderer::Draw(const Engine::DrawList& list, const PageLayout& l) {
  const Engine::Color& bg = list.background;
  slime_web_begin_frame(l.canvasWidth, l.canvasHeight, bg.r, bg.g, bg.b, l.drawX, l.drawY, l.drawW, l.drawH);
  if (list.width > 0 && list.height > 0) {
    const float sx = l.drawW / static_cast<float>(list.width), sy = l.drawH / static_cast<float>(list.height);
    quads_.clear();
    quads_.reserve(list.quads.size() * Web::kQuadFloats);
    for (const Engine::DrawQuad& q : list.quads) {
      if (!q.sprite) continue;
      // Centre, rotation (clockwise on the screen) and flips as one matrix.
      const float rad = q.angle * 3.14159265358979f / 180.0f;
      const float c = std::cos(rad), s = std::sin(rad);
      const float fx = q.flipX ? -1.0f : 1.0f, fy = q.flipY ? -1.0f : 1.0f;
      const float values[Web::kQuadFloats] = {static_cast<float>(IdFor(*q.sprite)),
                                              c * fx,
                                              s * fx,
                                              -s * fy,
                                              c * fy,
                                              l.drawX + q.x * sx,
                                              l.drawY + q.y * sy,
                                              q.width * sx,
                                              q.height * sy,
                                              q.tint.r,
                                              q.tint.g,
                                              q.tint.b,
                                              q.tint.a};
      quads_.insert(quads_.end(), values, values + Web::kQuadFloats);
    }
    slime_web_draw_quads(quads_.data(), static_cast<int>(quads_.size() / Web::kQuadFloats));
    for (const Engine::DrawText& t : list.texts)
      slime_web_draw_text(t.text.c_str(), l.drawX + t.rect.x * sx, l.drawY + t.rect.y * sy,
                          static_cast<float>(t.fontSize) * sy, t.color.r, t.color.g, t.color.b, t.color.a);
  }
  slime_web_end_frame();
  ++frames_;
}

}  // namespace Backends
