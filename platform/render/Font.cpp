/*
 * Reads a TrueType file into memory, bakes its ASCII and Latin-1 glyphs into one coverage bitmap
 * per pixel size, and turns UTF-8 text into quads that point into that bitmap. Loading only checks
 * that the bytes parse; the baking happens later, on the first request for a size, from the bytes
 * the Font keeps. Layout and Measure both step through text with NextCodepoint and look glyphs up
 * with Find. Atlas fills its map without a lock, so a Font belongs to one thread at a time.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace Render {
namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFirstAscii = 32, kAsciiCount = 95;     // ' ' .. '~'
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;  // NBSP .. 'ÿ'

}  // namespace

// Needs i < text.size(), as the first byte is read unchecked. The lead byte tells how many bytes
// follow: E2 82 AC has two, keeps 0x02 of the lead and gives 0x20AC. A sequence that breaks off
// stops before the byte that does not fit, so the next call decodes that byte afresh.
unsigned NextCodepoint(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  unsigned cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// Latin-1 follows straight after the 95 ASCII glyphs, so 233 is found at 95 + 233 - 160 = 168. A
// tab borrows the space glyph. Null means that no glyphs were baked.
const FontAtlas::Glyph* FontAtlas::Find(unsigned cp) const {
  if (glyphs_.empty()) return nullptr;
  if (cp >= kFirstAscii && cp < kFirstAscii + kAsciiCount) return &glyphs_[cp - kFirstAscii];
  if (cp >= kFirstLatin1 && cp < kFirstLatin1 + kLatin1Count) return &glyphs_[kAsciiCount + cp - kFirstLatin1];
  if (cp == '\t') return &glyphs_[0];
  return &glyphs_['?' - kFirstAscii];
}

void FontAtlas::Layout(const std::string& text, float x, float y, std::vector<GlyphQuad>& out) const {
  float penX = x, baseline = y + std::round(ascent);
  for (size_t i = 0; i < text.size();) {
    unsigned cp = NextCodepoint(text, i);
    if (cp == '\n') {
      penX = x;
      baseline += std::round(lineHeight());
      continue;
    }
    if (cp == '\r') continue;
    const Glyph* g = Find(cp);
    if (!g) continue;
    int w = g->x1 - g->x0, h = g->y1 - g->y0;
    // A glyph with an empty box, such as the space, gives no quad but still moves the pen.
    if (w > 0 && h > 0) {
      GlyphQuad q;
      // Quads snap to whole pixels so that the atlas is copied without blur. penX itself stays
      // fractional, or the rounding errors would add up along the line.
      q.x0 = std::floor(penX + g->xoff + 0.5f);
      q.y0 = std::floor(baseline + g->yoff + 0.5f);
      q.x1 = q.x0 + static_cast<float>(w);
      q.y1 = q.y0 + static_cast<float>(h);
      q.sx = g->x0;
      q.sy = g->y0;
      q.sw = w;
      q.sh = h;
      out.push_back(q);
    }
    penX += g->xadvance;
  }
}

// Adds up pen advances, not inked boxes. The final max counts the last line, which no '\n' closes;
// empty text gives 0.
float FontAtlas::Measure(const std::string& text) const {
  float widest = 0, line = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned cp = NextCodepoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    if (const Glyph* g = Find(cp)) line += g->xadvance;
  }
  return std::max(widest, line);
}

Engine::Result<std::unique_ptr<Font>> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Engine::Error{path + ": font file not found"};
  auto f = std::make_unique<Font>();
  // The file was opened at its end, so this is its size. A failed tellg gives -1, which the check
  // below refuses along with empty files and those over 64 MiB.
  std::streamoff size = in.tellg();
  constexpr std::streamoff kLargest = 64 << 20;
  if (size <= 0 || size > kLargest) return Engine::Error{path + ": not a readable TrueType font"};
  f->data_.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(f->data_.data()), size))
    return Engine::Error{path + ": cannot read the font file"};
  // Used for the check alone and then dropped; Atlas sets up its own from data_.
  stbtt_fontinfo info;
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, f->data_.data(), offset))
    return Engine::Error{path + ": not a readable TrueType font"};
  return f;
}

// tried is set before loading, so a failure is final: later calls return null without going to the
// disk again. The static keeps ownership of the font.
Font* Font::Default() {
  static std::unique_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    tried = true;
    Engine::Result<std::unique_ptr<Font>> loaded = Load(Engine::Assets::FullPath("fonts/DejaVuSans.ttf"));
    if (!loaded) loaded = Load(kSystemFont);
    if (loaded)
      font = std::move(*loaded);
    else
      Engine::Log::Error(loaded.error().message + " (text is not drawn)");
  }
  return font.get();
}

// The size is clamped before the lookup, so 300 and 256 share one atlas. Atlases are held by
// pointer and never removed, so a returned reference lasts as long as the font. A failed bake
// keeps its slot too and is not tried again.
const FontAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto& slot = atlases_[pixelSize];
  if (slot) return *slot;
  slot = std::make_unique<FontAtlas>();
  FontAtlas& a = *slot;
  a.pixelSize = pixelSize;

  stbtt_fontinfo info;
  int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  stbtt_InitFont(&info, data_.data(), offset);
  float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  a.ascent = asc * scale;
  a.descent = desc * scale;
  a.lineGap = gap * scale;

  std::vector<stbtt_packedchar> chars(kAsciiCount + kLatin1Count);
  stbtt_pack_range ranges[2] = {};
  // STBTT_POINT_SIZE makes the packer read the number as the em size, matching the scale used for
  // the metrics above. A plain number would mean the height from ascent to descent, and glyphs
  // would come out at another size.
  ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = chars.data();
  ranges[1].font_size = ranges[0].font_size;
  ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
  ranges[1].num_chars = kLatin1Count;
  // Both ranges share one array, in the order that Find counts on.
  ranges[1].chardata_for_range = chars.data() + kAsciiCount;

  // The smallest square atlas (power of two) that holds every glyph.
  for (int side = 128; side <= 4096; side *= 2) {
    a.width = a.height = side;
    a.coverage.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.coverage.data(), side, side, 0, 1, nullptr)) break;
    int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    // Zero means that some glyph found no room; the next round doubles the side and starts on a
    // cleared bitmap.
    if (ok) {
      a.glyphs_.clear();
      for (auto& c : chars) a.glyphs_.push_back({c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance, c.xoff2, c.yoff2});
      return a;
    }
  }
  Engine::Log::Error("cannot bake the font at " + std::to_string(pixelSize) + " pixels");
  // glyphs_ is still empty here, so Find returns null and Layout adds no quads.
  a.width = a.height = 0;
  a.coverage.clear();
  return a;
}

}  // namespace Render
