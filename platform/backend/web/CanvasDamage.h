#pragma once
// What changed on the canvas from one frame to the next: the rectangles
// (whole canvas pixels) that must be drawn again, worked out from the quads
// of the two frames. A quad drawn the same in both frames (same picture,
// transform, size and tint, in the same order relative to the other
// unchanged quads) leaves its pixels as they are; the bounds of every other
// quad, where it was and where it is now, are damaged. The rectangles are
// few (close ones merged), so that each costs one clipped pass.
//
//   CanvasDamage damage;
//   damage.Add(values, count);       // this frame's quads, kQuadFloats each
//   if (damage.Compare(canvasW, canvasH) == CanvasDamage::Change::Some)
//     for (const DamageRect& r : damage.rects()) ...   // draw what meets r
//   damage.Keep();                   // this frame is the next one's "before"
//
// Compare tells a frame with nothing to draw (None) and one that is best
// drawn whole (All: the first, a reordering, or damage over most of the
// canvas) from one drawn in parts (Some).

#include <cstddef>
#include <vector>

namespace Backends {

struct DamageRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  bool Meets(const DamageRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  DamageRect Union(const DamageRect& o) const;
};

class CanvasDamage {
public:
  enum class Change { None, Some, All };
  static constexpr int kFloats = 13;    // a quad as the canvas gets it (WebBridge.h)
  static constexpr std::size_t kMaxRects = 6;

  // Starts this frame's list again.
  void Clear() { now_.clear(); }
  // A quad of this frame, in drawing order: sprite id, transform a b c d e f
  // of its centre (canvas pixels), width, height, tint r g b a.
  void Add(const float* values);
  Change Compare(int canvasWidth, int canvasHeight);
  // Makes this frame the one the next is compared with; Forget makes the
  // next frame be drawn whole.
  void Keep();
  void Forget() { before_.clear(), known_ = false; }

  const std::vector<DamageRect>& rects() const { return rects_; }
  std::size_t count() const { return now_.size(); }
  const float* values(std::size_t i) const { return now_[i].v; }
  const DamageRect& bounds(std::size_t i) const { return now_[i].bounds; }

private:
  struct Quad {
    float v[kFloats];
    DamageRect bounds;
  };
  void Damage(DamageRect r);
  void Merge(std::size_t i, std::size_t j);

  std::vector<Quad> before_, now_;
  std::vector<DamageRect> rects_;
  std::vector<char> matched_;
  DamageRect canvas_;
  bool known_ = false;  // before_ is what the canvas shows
};

}  // namespace Backends
