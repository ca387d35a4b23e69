#pragma once
// Draws a DrawList with the window's SDL renderer (the GPU's, or SDL's
// software renderer where there is none).
//
//   Render::SdlRenderer r(sdlRenderer);          // does not own sdlRenderer
//   list.Build();
//   r.Draw(list, SDL_Rect{x, y, w, h});           // the game area, target pixels
//   SDL_RenderPresent(sdlRenderer);
//
// Outside the game area the target is cleared to black (letterboxing).
// Sprite textures are made on first use and kept; a sprite that cannot be
// decoded draws nothing (Sprite::Pixels logged why). Destroy the SdlRenderer
// before the SDL_Renderer it draws with.
//
// With SDL's software renderer (a window without a GPU), sprites are kept
// resized to the pixels they cover, so that each frame copies them without
// scaling (SDL's scaling blend is several times slower than its plain one).
// Headless pictures are drawn by Render::Compositor instead.

#if SLIME_HAS_SDL

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/Font.h"
#include "platform/render/SettledSizes.h"

namespace Render {

class SdlRenderer {
public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(const Engine::DrawList& list, SDL_Rect area);
  // The target's pixels as RGBA8 rows, top to bottom (call before presenting).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
  // A copy of a sprite resized (and flipped) to the exact pixels it covers.
  struct Scaled {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    Scaled(SDL_Texture* t, bool o) : texture(t), opaque(o) {}
    ~Scaled() {
      if (texture) SDL_DestroyTexture(texture);
    }
    Scaled(const Scaled&) = delete;
    Scaled& operator=(const Scaled&) = delete;
  };
  struct SpriteTexture {
    std::weak_ptr<Engine::ObjectLife> life;  // tells a freed sprite from a new one at the same address
    SDL_Texture* texture = nullptr;          // null: the sprite cannot be drawn
    SizedCopies<Scaled> scaled;
  };
  // How one quad is drawn this frame.
  struct Plan {
    SDL_Texture* texture = nullptr;
    const Scaled* exact = nullptr;  // copied pixel for pixel to `rect`
    SDL_Rect rect{};
    SDL_FRect frect{};
  };
  SpriteTexture* EntryFor(const Engine::Sprite& sprite);
  const Scaled* ScaledFor(SpriteTexture& entry, const Engine::Sprite& sprite, int w, int h, bool flipX, bool flipY);
  Plan PlanQuad(const Engine::DrawQuad& q, SDL_Rect area, float sx, float sy);
  SDL_Texture* MakeTexture(int width, int height, const uint8_t* rgba, bool smooth);
  void DrawText(const Engine::DrawText& text, SDL_Rect area, float scale);
  void Release(SpriteTexture& entry);

  SDL_Renderer* renderer_;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  bool software_ = false;
  uint64_t frame_ = 0;
  std::map<const Engine::Sprite*, SpriteTexture> sprites_;
  std::map<int, SDL_Texture*> glyphs_;  // font atlas per pixel size
  std::vector<uint8_t> scratch_;
  std::vector<Plan> plans_;
  std::vector<GlyphQuad> glyphQuads_;
};

}  // namespace Render

#endif
