#pragma once
// Draws a DrawList with the window's SDL renderer, every sprite a texture
// (the window's renderer where there is a GPU; see WindowRenderer.h).
//
//   Render::SdlRenderer r(sdlRenderer);          // does not own sdlRenderer
//   list.Build();
//   r.Draw(list, SDL_Rect{x, y, w, h});           // the game area, target pixels
//   r.Present();                                  // SDL_RenderPresent
//
// Outside the game area the target is cleared to black (letterboxing).
// Sprite textures are made on first use and kept; a sprite that cannot be
// decoded draws nothing (Sprite::Pixels logged why). Destroy the SdlRenderer
// before the SDL_Renderer it draws with.
//
// Given SDL's software renderer, sprites are kept resized to the pixels they
// cover, so that each frame copies them without scaling (SDL's scaling blend
// is several times slower than its plain one). The window itself draws with
// Render::SoftwareWindowRenderer when SDL has no GPU.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/desktop/SdlLibrary.h"
#include "platform/backend/desktop/WindowRenderer.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/Font.h"
#include "platform/render/SettledSizes.h"

namespace Render {

class SdlRenderer : public WindowRenderer {
public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;

  void Draw(const Engine::DrawList& list, SDL_Rect area) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void Present() override;
  bool OutputSize(int& width, int& height) override;

private:
  // A copy of a sprite resized (and flipped) to the exact pixels it covers.
  struct Scaled {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    Scaled(SDL_Texture* t, bool o) : texture(t), opaque(o) {}
    ~Scaled() {
      if (texture) Sdl::api.DestroyTexture(texture);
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
