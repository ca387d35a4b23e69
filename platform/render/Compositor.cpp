/*
 * Paints a draw list of sprite quads and texts into a 32-bit picture. Draw works in two passes: it
 * first scales each quad to target pixels and plans it, then paints the plans in list order, with
 * the texts on top. Unturned quads of ordinary size are painted from a copy resized to their exact
 * pixels; small, huge or turned ones are sampled from a chain of halved images. Both kinds of
 * image are kept in a per-sprite entry, so EntryFor has to come before SizedFor or ChainFor.
 */
#include "platform/render/Compositor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Sprite.h"
#include "platform/render/Font.h"
#include "platform/render/Resample.h"

namespace Render {
namespace {

constexpr int kSmallest = 48;           // quads this small (both sides) sample the chain
constexpr long kLargest = 4096L * 4096;  // nor are huge quads copied at their size

// The premultiplied pixel at (x, y), transparent outside the image.
inline uint32_t Fetch(const uint32_t* px, int w, int h, int x, int y) {
  return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[static_cast<size_t>(y) * w + x];
}

// Bilinear mix of four premultiplied pixels; fx, fy are 0..256 fractions.
// Two channels at a time: 8-bit values times 9-bit weights fit 16-bit lanes.
inline uint32_t Bilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
  auto lerp = [](uint32_t p, uint32_t q, uint32_t f) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and never carries
    // into its neighbour.
    uint32_t rb = ((p & 0x00ff00ff) * (256 - f) + (q & 0x00ff00ff) * f) >> 8;
    // Alpha and green were moved down 8 bits beforehand, so their products already lie in the
    // right place and need no shift back.
    uint32_t ag = (((p >> 8) & 0x00ff00ff) * (256 - f) + ((q >> 8) & 0x00ff00ff) * f);
    return (rb & 0x00ff00ff) | (ag & 0xff00ff00);
  };
  return lerp(lerp(a, b, fx), lerp(c, d, fx), fy);
}

// The x range [lo, hi] where lo0 <= a + b * x <= hi0.
bool Solve(double a, double b, double lo0, double hi0, double& lo, double& hi) {
  // Without a slope the value is the same along the whole row, so the row is wholly in or wholly
  // out and the range stays as it was.
  if (std::fabs(b) < 1e-9) return a >= lo0 && a <= hi0;
  double x1 = (lo0 - a) / b, x2 = (hi0 - a) / b;
  // The range is only ever narrowed, so successive calls intersect their conditions. A negative
  // slope swaps the two ends, hence the min and max.
  lo = std::max(lo, std::min(x1, x2));
  hi = std::min(hi, std::max(x1, x2));
  return lo <= hi;
}

}  // namespace

Compositor::Entry* Compositor::EntryFor(const Engine::Sprite& sprite) {
  auto it = sprites_.find(&sprite);
  // Entries are keyed by address, which a later sprite may reuse; the life check tells the two
  // apart and makes such an entry be rebuilt.
  if (it != sprites_.end() && it->second.life.lock() == sprite.Life()) return &it->second;
  Entry& e = sprites_[&sprite];
  e = Entry{};
  e.life = sprite.Life();
  const uint8_t* px = sprite.Pixels();
  if (!px) {
    // The failure is remembered with the entry, whose chain stays empty; Draw must skip it, since
    // SizedFor and ChainFor read chain[0].
    e.failed = true;
    return &e;
  }
  auto full = std::make_unique<Image>();
  full->width = sprite.width;
  full->height = sprite.height;
  full->opaque = Opaque(px, sprite.width, sprite.height);
  Premultiply(px, static_cast<size_t>(sprite.width) * sprite.height, full->pixels);
  e.chain.push_back(std::move(full));
  return &e;
}

const Compositor::Image* Compositor::SizedFor(Entry& e, const Engine::Sprite& sprite, int w, int h, bool flipX, bool flipY) {
  return e.sized.Get(w, h, flipX, flipY, frame_, [&] {
    const Image& full = *e.chain[0];
    auto s = std::make_unique<Image>();
    s->width = w;
    s->height = h;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Resizing starts from the sprite's own straight-alpha pixels, and the flips are built into
    // the copy, because Over cannot flip.
    Resample(sprite.Pixels(), full.width, full.height, out.data(), w, h, flipX, flipY);
    s->opaque = Opaque(out.data(), w, h);
    Premultiply(out.data(), static_cast<size_t>(w) * h, s->pixels);
    return s;
  });
}

// Halved levels are made on first need and kept. For a 256 x 256 sprite and a 60 x 60 quad the
// walk passes 128 and stops at 64, as 32 would be too small.
const Compositor::Image* Compositor::ChainFor(Entry& e, float w, float h) {
  // The smallest level still at least as large as the quad.
  for (size_t level = 0;; ++level) {
    const Image& cur = *e.chain[level];
    int nw = std::max(1, cur.width / 2), nh = std::max(1, cur.height / 2);
    // The last condition ends the walk at 1 x 1, where halving gives 1 again and a quad under one
    // pixel would otherwise loop forever.
    bool smallerFits = nw >= w && nh >= h && (nw < cur.width || nh < cur.height);
    if (!smallerFits) return &cur;
    if (level + 1 == e.chain.size()) {
      std::vector<uint8_t> straight, out(static_cast<size_t>(nw) * nh * 4);
      // The chain holds premultiplied pixels while Resample is given straight ones, so the level
      // is converted back first.
      Unpremultiply(cur.pixels, straight);
      Resample(straight.data(), cur.width, cur.height, out.data(), nw, nh);
      auto next = std::make_unique<Image>();
      next->width = nw;
      next->height = nh;
      next->opaque = Opaque(out.data(), nw, nh);
      Premultiply(out.data(), out.size() / 4, next->pixels);
      e.chain.push_back(std::move(next));
    }
  }
}

void Compositor::DrawTurned(const Picture& target, const Engine::DrawQuad& q, const Image& src, Tint tint) {
  double rad = q.angle * 3.14159265358979323846 / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  double hw = q.width / 2.0, hh = q.height / 2.0;
  // Half the height of the turned quad's bounding box: a 100 x 20 quad at 90 degrees reaches 50
  // rows above and below its centre.
  double ey = std::fabs(hw * s) + std::fabs(hh * c);
  int y0 = std::max(0, static_cast<int>(std::floor(q.y - ey))), y1 = std::min(target.height - 1, static_cast<int>(std::ceil(q.y + ey)));
  // Source texels per quad unit, with flips.
  double ku = src.width / static_cast<double>(q.width) * (q.flipX ? -1 : 1);
  double kv = src.height / static_cast<double>(q.height) * (q.flipY ? -1 : 1);
  bool plain = tint.Plain();
  const uint32_t* px = src.pixels.data();
  const int sw = src.width, sh = src.height;
  double mx = hw + 1 / std::fabs(ku), my = hh + 1 / std::fabs(kv);  // a texel of margin for the soft edge
  // Source position in 16.16 fixed point, stepped along each row.
  const int64_t one = 1 << 16;
  // One pixel to the right moves c along the quad's width and -s along its height. Unturned and at
  // twice the source size, du is half a texel, 32768.
  const int64_t du = std::llround(c * ku * one), dv = std::llround(-s * kv * one);
  for (int y = y0; y <= y1; ++y) {
    // The half samples at the pixel's centre; the x side has it in (q.x - 0.5).
    double dy = y + 0.5 - q.y;
    // Quad coordinates along the row: lx = ax + bx * x, ly = ay + by * x.
    double ax = dy * s - (q.x - 0.5) * c, bx = c;
    double ay = dy * c + (q.x - 0.5) * s, by = -s;
    double lo = 0, hi = target.width - 1;
    if (!Solve(ax, bx, -mx, mx, lo, hi) || !Solve(ay, by, -my, my, lo, hi)) continue;
    int xa = static_cast<int>(std::ceil(lo)), xb = static_cast<int>(std::floor(hi));
    uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
    // Half the source size moves the origin from the quad's centre to the image's corner, and the
    // 0.5 makes whole numbers fall on texel centres. Each row starts afresh from doubles, so
    // stepping errors do not build up down the picture.
    int64_t u = std::llround(((ax + bx * xa) * ku + sw / 2.0 - 0.5) * one);
    int64_t v = std::llround(((ay + by * xa) * kv + sh / 2.0 - 0.5) * one);
    for (int x = xa; x <= xb; ++x, u += du, v += dv) {
      // The shift rounds down below zero too: u = -32768 gives iu = -1 and fx = 128, an even mix
      // of the transparent outside and texel 0.
      int iu = static_cast<int>(u >> 16), iv = static_cast<int>(v >> 16);
      uint32_t fx = static_cast<uint32_t>((u & 0xffff) >> 8), fy = static_cast<uint32_t>((v & 0xffff) >> 8);
      uint32_t p;
      // Direct reads need all four neighbours inside the image; at the border Fetch supplies
      // transparent ones, which softens the edge.
      if (iu >= 0 && iv >= 0 && iu + 1 < sw && iv + 1 < sh) {
        const uint32_t* t = px + static_cast<size_t>(iv) * sw + iu;
        uint32_t a = t[0], b = t[1], c2 = t[sw], d = t[sw + 1];
        if (a == b && a == c2 && a == d) p = a;  // flat (or empty) areas need no mixing
        else p = Bilinear(a, b, c2, d, fx, fy);
      } else {
        p = Bilinear(Fetch(px, sw, sh, iu, iv), Fetch(px, sw, sh, iu + 1, iv), Fetch(px, sw, sh, iu, iv + 1),
                     Fetch(px, sw, sh, iu + 1, iv + 1), fx, fy);
      }
      if (p == 0) continue;
      row[x] = plain ? OverPixel(p, row[x]) : OverPixel(TintPixel(p, tint), row[x]);
    }
  }
}

void Compositor::DrawText(const Picture& target, const Engine::DrawText& text, float scale) {
  Font* font = Font::Default();
  if (!font) return;
  const FontAtlas& atlas = font->Atlas(static_cast<int>(std::lround(text.fontSize * scale)));
  if (atlas.width == 0) return;
  glyphQuads_.clear();
  // Atlas coverage is copied one byte to one target pixel, without scaling, so the text starts on
  // a whole pixel.
  atlas.Layout(text.text, std::round(text.rect.x * scale), std::round(text.rect.y * scale), glyphQuads_);
  uint32_t ca = Channel(text.color.a);
  uint32_t cr = Channel(text.color.r), cg = Channel(text.color.g), cb = Channel(text.color.b);
  for (const GlyphQuad& g : glyphQuads_) {
    int gx = static_cast<int>(g.x0), gy = static_cast<int>(g.y0);
    for (int j = 0; j < g.sh; ++j) {
      int y = gy + j;
      if (y < 0 || y >= target.height) continue;
      uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
      const uint8_t* cov = &atlas.coverage[static_cast<size_t>(g.sy + j) * atlas.width + g.sx];
      for (int i = 0; i < g.sw; ++i) {
        int x = gx + i;
        if (x < 0 || x >= target.width || cov[i] == 0) continue;
        uint32_t a = Mul255(cov[i], ca);
        // The colour is multiplied by the combined alpha because OverPixel expects premultiplied
        // input: coverage 128 with opaque full red gives alpha 128 and red 128.
        uint32_t p = (a << 24) | (Mul255(cr, a) << 16) | (Mul255(cg, a) << 8) | Mul255(cb, a);
        row[x] = OverPixel(p, row[x]);
      }
    }
  }
}

void Compositor::Draw(const Engine::DrawList& list, const Picture& target) {
  ++frame_;
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  ClipRect all{0, 0, target.width, target.height};
  const Engine::Color& bg = list.background;
  uint32_t bgPixel = 0xff000000u | (static_cast<uint32_t>(Channel(bg.r)) << 16) |
                     (static_cast<uint32_t>(Channel(bg.g)) << 8) | Channel(bg.b);
  // This has to come before the scales below, which divide by the list's size.
  if (list.width <= 0 || list.height <= 0) {
    Fill(target, all, 0xff000000u);
    return;
  }
  float sx = static_cast<float>(target.width) / list.width, sy = static_cast<float>(target.height) / list.height;

  plans_.clear();
  size_t start = 0;      // the last opaque quad covering everything hides what lies under it
  bool covered = false;
  for (const Engine::DrawQuad& q0 : list.quads) {
    if (!q0.sprite) continue;
    Entry* e = EntryFor(*q0.sprite);
    if (e->failed) continue;
    // The plan keeps pointers to the entry and its sized image until the second loop, so both must
    // stay in place while later quads are planned.
    Planned p{q0, e, nullptr, 0, 0};
    p.q.x *= sx;
    p.q.width *= sx;
    p.q.y *= sy;
    p.q.height *= sy;
    int iw = static_cast<int>(std::lround(p.q.width)), ih = static_cast<int>(std::lround(p.q.height));
    // Whole turns such as 360 or -720 count as unturned.
    bool straight = std::fmod(q0.angle, 360.0f) == 0;
    bool small = iw < kSmallest && ih < kSmallest;
    if (straight && !small && iw > 0 && ih > 0 && static_cast<long>(iw) * ih <= kLargest) {
      p.sized = SizedFor(*e, *q0.sprite, iw, ih, q0.flipX, q0.flipY);
    }
    if (p.sized) {
      // A quad's position is its centre, so half the size is taken off to get the top left corner.
      p.x = static_cast<int>(std::lround(p.q.x - iw / 2.0f));
      p.y = static_cast<int>(std::lround(p.q.y - ih / 2.0f));
      if (p.sized->opaque && q0.tint.a >= 1 && p.x <= 0 && p.y <= 0 && p.x + iw >= target.width &&
          p.y + ih >= target.height) {
        // This is the quad's own index, as it is added below. If the fourth of five plans covers
        // the target, only the last two are painted and the background fill is left out.
        start = plans_.size();
        covered = true;
      }
    }
    plans_.push_back(p);
  }
  if (!covered) Fill(target, all, bgPixel);

  for (size_t i = start; i < plans_.size(); ++i) {
    const Planned& p = plans_[i];
    Tint tint{Channel(p.q.tint.r), Channel(p.q.tint.g), Channel(p.q.tint.b), Channel(p.q.tint.a)};
    if (tint.a == 0) continue;
    if (p.sized) {
      Over(target, all, p.x, p.y, p.sized->pixels.data(), p.sized->width, p.sized->height, p.sized->opaque, tint);
    } else if (p.q.width > 0 && p.q.height > 0) {
      // Both sizes are above zero here, which DrawTurned needs because it divides by them.
      DrawTurned(target, p.q, *ChainFor(*p.entry, p.q.width, p.q.height), tint);
    }
  }
  // The vertical scale serves for text position and size alike.
  for (const Engine::DrawText& t : list.texts) DrawText(target, t, sy);
}

}  // namespace Render
