#pragma once
// The engine's own software renderer: draws a DrawList into 32-bit ARGB
// pixels in memory, with no display and no GPU (headless screenshots,
// tests, benchmarks). Same picture as the SDL renderer draws in the window:
// sprites scaled smoothly, turned, flipped and tinted, particles, text.
//
//   Render::Compositor c;
//   std::vector<uint32_t> px(540 * 960);
//   Render::Picture target{px.data(), 540, 960, 540};
//   list.Build();
//   c.Draw(list, target);             // the whole picture is the game area
//
// Each sprite is kept resized to the pixels it covers (a few sizes per
// sprite) so that most of a frame is plain copies; turned and small quads
// are sampled from a halving chain of the sprite. A sprite that cannot be
// decoded draws nothing (Sprite::Pixels logged why).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/Composite.h"
#include "platform/render/Font.h"
#include "platform/render/SettledSizes.h"

namespace Render {

class Compositor {
public:
  void Draw(const Engine::DrawList& list, const Picture& target);

private:
  struct Image {
    int width = 0, height = 0;
    bool opaque = false;
    std::vector<uint32_t> pixels;  // premultiplied ARGB
  };
  struct Entry {
    std::weak_ptr<Engine::ObjectLife> life;  // tells a freed sprite from a new one at the same address
    bool failed = false;
    std::vector<std::unique_ptr<Image>> chain;  // full size, then halved again and again
    SizedCopies<Image> sized;  // a sprite whose scale animates is sampled from the chain instead
  };
  // How one quad is drawn this frame.
  struct Planned {
    Engine::DrawQuad q;  // in target pixels
    Entry* entry;
    const Image* sized;
    int x, y;
  };
  Entry* EntryFor(const Engine::Sprite& sprite);
  const Image* SizedFor(Entry& e, const Engine::Sprite& sprite, int w, int h, bool flipX, bool flipY);
  const Image* ChainFor(Entry& e, float w, float h);
  void DrawTurned(const Picture& target, const Engine::DrawQuad& q, const Image& src, Tint tint);
  void DrawText(const Picture& target, const Engine::DrawText& text, float scale);

  uint64_t frame_ = 0;
  std::map<const Engine::Sprite*, Entry> sprites_;
  std::vector<Planned> plans_;
  std::vector<GlyphQuad> glyphQuads_;
};

}  // namespace Render
