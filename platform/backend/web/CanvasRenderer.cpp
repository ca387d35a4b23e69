#include "platform/backend/web/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// How many copies of a picture `size` long, centred at `centre`, go before
// it and after it along a canvas `extent` long until the canvas is covered.
std::pair<int, int> CopiesToCover(float centre, float size, float extent) {
  constexpr int kMost = 16;  // a sliver of a picture would need many: the rest stays the background colour
  if (!(size > 0)) return {0, 0};
  const auto count = [&](float gap) { return std::clamp(static_cast<int>(std::ceil(gap / size)), 0, kMost); };
  return {count(centre - size / 2), count(extent - (centre + size / 2))};
}

}  // namespace

void CanvasRenderer::AddCovering(const Engine::DrawQuad& q, const PageLayout& l, float sx, float sy) {
  const auto [left, right] = CopiesToCover(l.drawX + q.x * sx, q.width * sx, static_cast<float>(l.canvasWidth));
  const auto [above, below] = CopiesToCover(l.drawY + q.y * sy, q.height * sy, static_cast<float>(l.canvasHeight));
  for (int j = -above; j <= below; ++j)
    for (int i = -left; i <= right; ++i) {
      Engine::DrawQuad copy = q;
      copy.x += static_cast<float>(i) * q.width;
      copy.y += static_cast<float>(j) * q.height;
      copy.flipX = q.flipX != (i % 2 != 0);
      copy.flipY = q.flipY != (j % 2 != 0);
      AddQuad(copy, l, sx, sy);
    }
}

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
  } else if (const uint8_t* px = sprite.MadePixels()) {
    slime_web_register_sprite(e.id, "", sprite.width, sprite.height, px);
  }
  ids_[&sprite] = e;
  return e.id;
}

void CanvasRenderer::QuadValues(const Engine::DrawQuad& q, const PageLayout& l, float sx, float sy, float* out) {
  // Centre, rotation (clockwise on the screen) and flips as one matrix.
  const float rad = q.angle * 3.14159265358979f / 180.0f;
  const float c = std::cos(rad), s = std::sin(rad);
  const float fx = q.flipX ? -1.0f : 1.0f, fy = q.flipY ? -1.0f : 1.0f;
  float x = l.drawX + q.x * sx, y = l.drawY + q.y * sy, w = q.width * sx, h = q.height * sy;
  // An upright picture shown at its own size (within half a pixel) is drawn
  // at its size on whole pixels: the canvas then copies its pixels instead
  // of resampling them, many times faster.
  const float pw = static_cast<float>(q.sprite->width), ph = static_cast<float>(q.sprite->height);
  if (q.angle == 0 && std::fabs(w - pw) <= 0.5f && std::fabs(h - ph) <= 0.5f) {
    w = pw;
    h = ph;
    x = std::round(x - w / 2) + w / 2;
    y = std::round(y - h / 2) + h / 2;
  }
  const float values[Web::kQuadFloats] = {static_cast<float>(IdFor(*q.sprite)),
                                          c * fx,
                                          s * fx,
                                          -s * fy,
                                          c * fy,
                                          x,
                                          y,
                                          w,
                                          h,
                                          q.tint.r,
                                          q.tint.g,
                                          q.tint.b,
                                          q.tint.a};
  std::copy(values, values + Web::kQuadFloats, out);
}

void CanvasRenderer::AddQuad(const Engine::DrawQuad& q, const PageLayout& l, float sx, float sy) {
  quads_.resize(quads_.size() + Web::kQuadFloats);
  QuadValues(q, l, sx, sy, quads_.data() + quads_.size() - Web::kQuadFloats);
}

bool CanvasRenderer::TextsChanged(const Engine::DrawList& list) const {
  if (list.texts.size() != texts_.size()) return true;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const Engine::DrawText &a = list.texts[i], &b = texts_[i];
    if (a.text != b.text || a.fontSize != b.fontSize || !(a.color == b.color) || a.rect.x != b.rect.x || a.rect.y != b.rect.y)
      return true;
  }
  return false;
}

// The backgrounds at the bottom of the list: the quads that cover the game area.
std::size_t CanvasRenderer::BackdropCount(const Engine::DrawList& list) {
  std::size_t backdrop = 0;
  if (list.width > 0 && list.height > 0)
    while (backdrop < list.quads.size() && CoversGame(list.quads[backdrop], list)) ++backdrop;
  return backdrop;
}

std::size_t CanvasRenderer::DrawBackdrop(const Engine::DrawList& list, const PageLayout& l) {
  // The backgrounds are drawn once, over the whole canvas (they reach past
  // the game's frame, and where the canvas reaches further, mirrored copies
  // of them beside them fill it), and again only when they or the canvas
  // change.
  const std::size_t backdrop = BackdropCount(list);
  if (BackdropDrawn(list, backdrop, l)) return backdrop;
  const bool sized = list.width > 0 && list.height > 0;
  const float sx = sized ? l.drawW / static_cast<float>(list.width) : 1;
  const float sy = sized ? l.drawH / static_cast<float>(list.height) : 1;
  const Engine::Color& bg = list.background;
  damage_.Forget();
  quads_.clear();
  for (std::size_t i = 0; i < backdrop; ++i) AddCovering(list.quads[i], l, sx, sy);
  const bool complete = slime_web_draw_backdrop(quads_.data(), static_cast<int>(quads_.size() / Web::kQuadFloats), l.canvasWidth,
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
  return backdrop;
}

void CanvasRenderer::Draw(const Engine::DrawList& list, const PageLayout& l) {
  const bool sized = list.width > 0 && list.height > 0;
  const float sx = sized ? l.drawW / static_cast<float>(list.width) : 1;
  const float sy = sized ? l.drawH / static_cast<float>(list.height) : 1;
  const std::size_t backdrop = DrawBackdrop(list, l);

  // Only what changed since the last frame is drawn again: each damaged
  // rectangle gets the backdrop back and the quads (and texts) that meet it.
  const bool textsChanged = TextsChanged(list);
  if (slime_web_begin_frame(l.canvasWidth, l.canvasHeight) || missing_ || textsChanged) damage_.Forget();
  if (textsChanged) texts_ = list.texts;  // kept only to compare with: no copy while they stay
  damage_.Clear();
  if (sized) {
    float values[Web::kQuadFloats];
    for (std::size_t i = backdrop; i < list.quads.size(); ++i) {
      const Engine::DrawQuad& q = list.quads[i];
      if (!q.sprite || !(q.tint.a > 0)) continue;  // draws nothing
      QuadValues(q, l, sx, sy, values);
      damage_.Add(values);
    }
  }
  damage_.Compare(l.canvasWidth, l.canvasHeight);
  missing_ = false;
  for (const DamageRect& r : damage_.rects()) {
    quads_.clear();
    for (std::size_t i = 0; i < damage_.count(); ++i)
      if (damage_.bounds(i).Meets(r)) quads_.insert(quads_.end(), damage_.values(i), damage_.values(i) + Web::kQuadFloats);
    slime_web_begin_region(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, l.drawX, l.drawY, l.drawW, l.drawH);
    if (sized) {
      missing_ = slime_web_draw_quads(quads_.data(), static_cast<int>(quads_.size() / Web::kQuadFloats)) != 0 || missing_;
      for (const Engine::DrawText& t : list.texts)
        slime_web_draw_text(t.text.c_str(), l.drawX + t.rect.x * sx, l.drawY + t.rect.y * sy,
                            static_cast<float>(t.fontSize) * sy, t.color.r, t.color.g, t.color.b, t.color.a);
    }
    slime_web_end_region();
  }
  damage_.Keep();
  ++frames_;
}

}  // namespace Backends
