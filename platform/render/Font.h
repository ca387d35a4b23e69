#pragma once
// TrueType text baked into glyph atlases (one per pixel size), for the
// renderers. The font is DejaVu Sans: assets/fonts/DejaVuSans.ttf when the
// asset folder has it, else the system's copy from fonts-dejavu-core.
//
//   Render::Font* font = Render::Font::Default();   // null when no font file (logged once)
//   const Render::FontAtlas& atlas = font->Atlas(30);
//   std::vector<Render::GlyphQuad> quads;
//   atlas.Layout("FPS: 60", 0, 0, quads);          // top left of the text at (0, 0)
//
// Atlases hold coverage (one byte per pixel); Latin-1 is covered, anything
// else is drawn as '?'.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace Render {

struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // target pixels, y down
  int sx = 0, sy = 0, sw = 0, sh = 0;    // source rectangle in the atlas
};

class FontAtlas {
public:
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<unsigned char> coverage;  // width * height
  float ascent = 0, descent = 0, lineGap = 0;

  // Glyph quads of `text` (UTF-8) with its top left at (x, y); '\n' starts a line.
  void Layout(const std::string& text, float x, float y, std::vector<GlyphQuad>& out) const;
  // Width of the widest line of `text`, in pixels.
  float Measure(const std::string& text) const;
  float lineHeight() const { return ascent - descent + lineGap; }

private:
  friend class Font;
  struct Glyph {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  const Glyph* Find(unsigned codepoint) const;
  std::vector<Glyph> glyphs_;  // 32..126, then 160..255
};

class Font {
public:
  // The font all text uses; loaded on first use.
  static Font* Default();
  static Engine::Result<std::unique_ptr<Font>> Load(const std::string& path);

  // The atlas for text `pixelSize` pixels high (em size), baked on first use.
  const FontAtlas& Atlas(int pixelSize);

private:
  std::vector<unsigned char> data_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes one UTF-8 code point at text[i], moving i past it (bad bytes give U+FFFD).
unsigned NextCodepoint(const std::string& text, size_t& i);

}  // namespace Render
