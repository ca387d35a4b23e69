#include "platform/backend/web/CanvasRenderer.h"

#include <cmath>

#include "platform/backend/web/WebBridge.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Sprite.h"

namespace Backends {
namespace {

// A quad that covers the whole game area, upright and opaque: a background.
bool CoversGame(const Engine::DrawQuad& q, const Engine::DrawList& list) {
  if (!q.sprite || q.angle != 0 || q.tint.a < 1) return false;
  const float halfW = q.width / 2, halfH = q.height / 2;
  return q.x - halfW <= 0 && q.y - halfH <= 0 && q.x + halfW >= static_cast<float>(list.width) &&
         q.y + halfH >= static_cast<float>(list.height);
}

// The same picture in the same place (what a background is drawn from).
bool SamePlace(const Engine::DrawQuad& a, const Engine::DrawQuad& b) {
  return a.sprite == b.sprite && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.angle == b.angle && a.flipX == b.flipX && a.flipY == b.flipY && a.tint == b.tint;
}

}  // namespace

bool CanvasRenderer::BackdropDrawn(const Engine::DrawList& list, std::size_t count, const PageLayout& l) {
  const Backdrop& d = backdrop_;
  const PageLayout& was = d.layout;
  if (!d.complete || d.quads.size() != count || d.listWidth != list.width || d.listHeight != list.height ||
      !(d.background == list.background) || was.canvasWidth != l.canvasWidth || was.canvasHeight != l.canvasHeight ||
      was.drawX != l.drawX || was.drawY != l.drawY || was.drawW != l.drawW || was.drawH != l.drawH)
    return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!SamePlace(list.quads[i], d.quads[i]) || IdFor(*list.quads[i].sprite) != d.ids[i]) return false;
  return true;
}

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

void CanvasRenderer::AddQuad(const Engine::DrawQuad& q, const PageLayout& l, float sx, float sy) {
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

void CanvasRenderer::Draw(const Engine::DrawList& list, const PageLayout& l) {
  const Engine::Color& bg = list.background;
  const bool sized = list.width > 0 && list.height > 0;
  const float sx = sized ? l.drawW / static_cast<float>(list.width) : 1;
  const float sy = sized ? l.drawH / static_cast<float>(list.height) : 1;

  // The backgrounds at the bottom of the list are drawn once, over the whole
  // canvas (they reach past the game's frame), and again only when they or
  // the canvas change.
  std::size_t backdrop = 0;
  if (sized) {
    while (backdrop < list.quads.size() && CoversGame(list.quads[backdrop], list)) ++backdrop;
  }
  if (!BackdropDrawn(list, backdrop, l)) {
    quads_.clear();
    for (std::size_t i = 0; i < backdrop; ++i) AddQuad(list.quads[i], l, sx, sy);
    const bool complete = slime_web_draw_backdrop(quads_.data(), static_cast<int>(backdrop), l.canvasWidth,
                                                  l.canvasHeight, bg.r, bg.g, bg.b) != 0;
    Backdrop& d = backdrop_;
    d.complete = complete;  // not while a background is still being decoded: again next frame
    d.quads.assign(list.quads.begin(), list.quads.begin() + static_cast<std::ptrdiff_t>(backdrop));
    d.ids.clear();
    d.listWidth = list.width;
    d.listHeight = list.height;
    d.background = list.background;
    d.layout = l;
    for (std::size_t i = 0; i < backdrop; ++i) d.ids.push_back(IdFor(*list.quads[i].sprite));
    ++backdrops_;
  }

  slime_web_begin_frame(l.canvasWidth, l.canvasHeight, l.drawX, l.drawY, l.drawW, l.drawH);
  if (sized) {
    quads_.clear();
    quads_.reserve((list.quads.size() - backdrop) * Web::kQuadFloats);
    for (std::size_t i = backdrop; i < list.quads.size(); ++i)
      if (list.quads[i].sprite) AddQuad(list.quads[i], l, sx, sy);
    slime_web_draw_quads(quads_.data(), static_cast<int>(quads_.size() / Web::kQuadFloats));
    for (const Engine::DrawText& t : list.texts)
      slime_web_draw_text(t.text.c_str(), l.drawX + t.rect.x * sx, l.drawY + t.rect.y * sy,
                          static_cast<float>(t.fontSize) * sy, t.color.r, t.color.g, t.color.b, t.color.a);
  }
  slime_web_end_frame();
  ++frames_;
}

}  // namespace Backends
