/*
 * Turns a DrawList into SDL calls in two passes. Each quad is first planned, which finds or makes
 * its textures; only then is anything cleared or drawn, since the plans tell whether the first
 * picture hides the background. Textures are kept per sprite address, per resized copy and per
 * glyph size, all in the format chosen by the constructor and filled through one shared conversion
 * buffer. Text is drawn last, over the quads.
 */
#include "platform/backend/desktop/SdlRenderer.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/render/Composite.h"
#include "platform/render/Font.h"
#include "platform/render/Resample.h"

namespace Render {
namespace {

// Gives fully transparent pixels the colour of their visible neighbours, so
// that smooth scaling does not pull dark fringes in from the transparent area.
void BleedEdges(std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> src = px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      if (p[3] != 0) continue;
      // Averages the visible neighbours: two with red 200 and 101 give 301 / 2 = 150. Alpha stays
      // 0, so the pixel itself remains invisible.
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = &src[(static_cast<size_t>(ny) * w + nx) * 4];
          if (q[3] == 0) continue;
          r += q[0];
          g += q[1];
          b += q[2];
          ++n;
        }
      if (n) {
        p[0] = static_cast<uint8_t>(r / n);
        p[1] = static_cast<uint8_t>(g / n);
        p[2] = static_cast<uint8_t>(b / n);
      }
    }
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  if (Engine::Status s = Sdl::Open(); !s) Engine::Log::Error(s.error().message);  // cannot be: `renderer` is SDL's
  SDL_RendererInfo info;
  if (renderer_ && Sdl::api.GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Takes whichever of these two 32-bit formats the renderer lists first; if it lists neither,
    // `format_` stays ARGB8888.
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      Uint32 f = info.texture_formats[i];
      if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888) {
        format_ = f;
        break;
      }
    }
  }
}

SdlRenderer::~SdlRenderer() {
  for (auto& [sprite, t] : sprites_) Release(t);
  for (auto& [size, t] : glyphs_)
    if (t) Sdl::api.DestroyTexture(t);
}

// The full-size texture is a plain pointer that nothing else frees, so an entry must pass through
// here before it is erased. The resized copies destroy their own textures.
void SdlRenderer::Release(SpriteTexture& e) {
  if (e.texture) Sdl::api.DestroyTexture(e.texture);
  e.texture = nullptr;
  e.scaled.Clear();
}

SDL_Texture* SdlRenderer::MakeTexture(int w, int h, const uint8_t* rgba, bool smooth) {
  SDL_Texture* t = Sdl::api.CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) {
    Engine::Log::Error(std::string("cannot make a texture: ") + Sdl::api.GetError());
    return nullptr;
  }
  // The next call reuses this buffer, which is possible because SDL_UpdateTexture copies the
  // pixels out of it.
  scratch_.resize(static_cast<size_t>(w) * h * 4);
  Sdl::api.ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, format_, scratch_.data(), w * 4);
  Sdl::api.UpdateTexture(t, nullptr, scratch_.data(), w * 4);
  Sdl::api.SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Sdl::api.SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

SdlRenderer::SpriteTexture* SdlRenderer::EntryFor(const Engine::Sprite& sprite) {
  auto it = sprites_.find(&sprite);
  if (it != sprites_.end()) {
    if (it->second.life.lock() == sprite.Life()) return &it->second;
    Release(it->second);
    sprites_.erase(it);
  }
  SpriteTexture entry;
  entry.life = sprite.Life();
  // Without pixels the entry is still stored, with a null texture, so later frames skip the sprite
  // without asking for its pixels again.
  if (const uint8_t* px = sprite.Pixels()) {
    std::vector<uint8_t> copy(px, px + static_cast<size_t>(sprite.width) * sprite.height * 4);
    BleedEdges(copy, sprite.width, sprite.height);
    entry.texture = MakeTexture(sprite.width, sprite.height, copy.data(), true);
  }
  // std::map leaves its elements in place, so this pointer holds while other sprites are added,
  // until this entry is erased.
  return &(sprites_[&sprite] = std::move(entry));
}

const SdlRenderer::Scaled* SdlRenderer::ScaledFor(SpriteTexture& e, const Engine::Sprite& sprite, int w, int h,
                                                  bool flipX, bool flipY) {
  // The lambda builds the copy for one size and flip from the sprite's own pixels, not the
  // edge-bled ones. When no copy can be had, the null result leaves the quad to be drawn from the
  // full-size texture.
  return e.scaled.Get(w, h, flipX, flipY, frame_, [&]() -> std::unique_ptr<Scaled> {
    const uint8_t* px = sprite.Pixels();
    if (!px) return nullptr;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    if (w == sprite.width && h == sprite.height && !flipX && !flipY) out.assign(px, px + out.size());
    else Resample(px, sprite.width, sprite.height, out.data(), w, h, flipX, flipY);
    SDL_Texture* t = MakeTexture(w, h, out.data(), false);
    if (!t) return nullptr;
    return std::make_unique<Scaled>(t, Opaque(out.data(), w, h));
  });
}

SdlRenderer::Plan SdlRenderer::PlanQuad(const Engine::DrawQuad& q, SDL_Rect area, float sx, float sy) {
  Plan p;
  SpriteTexture* e = q.sprite ? EntryFor(*q.sprite) : nullptr;
  if (!e || !e->texture) return p;
  // A quad's x and y are its centre: with area.x 10, sx 2, q.x 50 and q.width 20, the centre falls
  // at 110 and the quad spans 90 to 130.
  float w = q.width * sx, h = q.height * sy;
  float cx = area.x + q.x * sx, cy = area.y + q.y * sy;
  p.texture = e->texture;
  p.frect = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
  // Resized copies serve only the software renderer and upright quads; a whole turn counts as
  // upright, as fmod(720, 360) is 0.
  if (!software_ || std::fmod(q.angle, 360.0f) != 0) return p;
  int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  // Small quads (particles) are cheap to scale as they are drawn, and come in many sizes.
  constexpr long kSmallest = 32 * 32, kLargest = 4096L * 4096;
  long pixels = static_cast<long>(iw) * ih;
  // A quad of 32 by 32 (1024 pixels) still gets a copy, while one of 31 by 33 (1023) keeps the
  // scaled drawing.
  if (iw <= 0 || ih <= 0 || pixels < kSmallest || pixels > kLargest) return p;
  // Placed from the centre using the whole-pixel size: a centre at 100 and a width of 41 give
  // 79.5, rounded to 80, so pixels 80 to 120 are covered.
  p.rect = SDL_Rect{static_cast<int>(std::lround(cx - iw / 2.0f)), static_cast<int>(std::lround(cy - ih / 2.0f)), iw, ih};
  p.exact = ScaledFor(*e, *q.sprite, iw, ih, q.flipX, q.flipY);
  return p;
}

void SdlRenderer::Draw(const Engine::DrawList& list, SDL_Rect area) {
  ++frame_;
  Sdl::api.RenderSetClipRect(renderer_, nullptr);
  Sdl::api.SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Guards the divisions below; when it is false no quad is planned and the target is only cleared
  // to black.
  bool drawable = area.w > 0 && area.h > 0 && list.width > 0 && list.height > 0;
  float sx = drawable ? static_cast<float>(area.w) / list.width : 1;
  float sy = drawable ? static_cast<float>(area.h) / list.height : 1;
  // plans_[i] must belong to list.quads[i], so a quad that cannot be drawn still gets an empty
  // plan.
  plans_.clear();
  if (drawable)
    for (const Engine::DrawQuad& q : list.quads) plans_.push_back(PlanQuad(q, area, sx, sy));

  // An opaque first picture over the whole game area makes clearing it needless.
  const Plan* first = plans_.empty() ? nullptr : &plans_[0];
  // Only an exact copy records whether it is opaque. An accelerated renderer gets none, so there
  // the background is filled whenever the area is drawable.
  bool covered = first && first->exact && first->exact->opaque && list.quads[0].tint.a >= 1 &&
                 first->rect.x <= area.x && first->rect.y <= area.y && first->rect.x + first->rect.w >= area.x + area.w &&
                 first->rect.y + first->rect.h >= area.y + area.h;
  int outW = 0, outH = 0;
  bool bars = OutputSize(outW, outH) && LeavesBars(area, outW, outH);
  const Engine::Color& bg = list.background;
  if (!drawable || bars) {
    Sdl::api.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl::api.RenderClear(renderer_);
  }
  if (drawable && !covered) {
    Sdl::api.SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    Sdl::api.RenderFillRect(renderer_, &area);
  }
  if (!drawable) return;
  // Quads and text may reach past the game area; the clip keeps them off the bars.
  Sdl::api.RenderSetClipRect(renderer_, &area);

  for (size_t i = 0; i < plans_.size(); ++i) {
    const Plan& p = plans_[i];
    const Engine::DrawQuad& q = list.quads[i];
    if (!p.texture) continue;
    SDL_Texture* t = p.exact ? p.exact->texture : p.texture;
    Uint8 alpha = Channel(q.tint.a);
    // Colour and alpha stay with the texture, which several quads may share, so they are set
    // before each draw.
    Sdl::api.SetTextureColorMod(t, Channel(q.tint.r), Channel(q.tint.g), Channel(q.tint.b));
    Sdl::api.SetTextureAlphaMod(t, alpha);
    if (p.exact) {
      // Set both ways each time, since the same copy may be drawn opaque by one quad and faded by
      // the next.
      Sdl::api.SetTextureBlendMode(t, p.exact->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      Sdl::api.RenderCopy(renderer_, t, nullptr, &p.rect);
      continue;
    }
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    if (q.angle == 0 && flip == 0) Sdl::api.RenderCopyF(renderer_, t, nullptr, &p.frect);
    else Sdl::api.RenderCopyExF(renderer_, t, nullptr, &p.frect, q.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  for (const Engine::DrawText& text : list.texts) DrawText(text, area, sy);
  Sdl::api.RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::DrawText(const Engine::DrawText& text, SDL_Rect area, float scale) {
  Font* font = Font::Default();
  if (!font) return;
  int px = static_cast<int>(std::lround(text.fontSize * scale));
  const FontAtlas& atlas = font->Atlas(px);
  if (atlas.width == 0) return;
  // Keyed by the size the atlas reports, not the one asked for. The reference is into the map, so
  // a failed texture stays null there and is tried again at the next text.
  SDL_Texture*& t = glyphs_[atlas.pixelSize];
  if (!t) {
    std::vector<uint8_t> rgba(atlas.coverage.size() * 4);
    for (size_t i = 0; i < atlas.coverage.size(); ++i) {
      // White, with the coverage as alpha, lets the colour modulation below give one texture any
      // text colour.
      rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
      rgba[i * 4 + 3] = atlas.coverage[i];
    }
    t = MakeTexture(atlas.width, atlas.height, rgba.data(), false);
    if (!t) return;
  }
  Sdl::api.SetTextureColorMod(t, Channel(text.color.r), Channel(text.color.g), Channel(text.color.b));
  Sdl::api.SetTextureAlphaMod(t, Channel(text.color.a));
  glyphQuads_.clear();
  atlas.Layout(text.text, std::round(area.x + text.rect.x * scale), std::round(area.y + text.rect.y * scale),
               glyphQuads_);
  for (const GlyphQuad& g : glyphQuads_) {
    SDL_Rect src{g.sx, g.sy, g.sw, g.sh};
    SDL_FRect dst{g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0};
    Sdl::api.RenderCopyF(renderer_, t, &src, &dst);
  }
}

// Call it after Draw and before Present, as SDL does not promise the picture outlasts presenting.
// The width and height may be set even when the result is false.
bool SdlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!OutputSize(width, height) || width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  return Sdl::api.RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

void SdlRenderer::Present() { Sdl::api.RenderPresent(renderer_); }

bool SdlRenderer::OutputSize(int& width, int& height) {
  return Sdl::api.GetRendererOutputSize(renderer_, &width, &height) == 0;
}

}  // namespace Render
