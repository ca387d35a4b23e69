#include "platform/backend/web/CanvasDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Backends {
namespace {

// Pixels a picture's smoothing may reach past its edges.
constexpr float kMargin = 2;
// Damage over more of the canvas than this is drawn as a whole canvas.
constexpr double kMostOfCanvas = 0.6;

}  // namespace

DamageRect DamageRect::Union(const DamageRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void CanvasDamage::Add(const float* v) {
  Quad q;
  std::memcpy(q.v, v, sizeof q.v);
  // The quad is w x h around its centre (e, f), turned by a b c d.
  const float halfW = std::fabs(v[7]) / 2, halfH = std::fabs(v[8]) / 2;
  const float ex = std::fabs(v[1]) * halfW + std::fabs(v[3]) * halfH + kMargin;
  const float ey = std::fabs(v[2]) * halfW + std::fabs(v[4]) * halfH + kMargin;
  q.bounds = {static_cast<int>(std::floor(v[5] - ex)), static_cast<int>(std::floor(v[6] - ey)),
              static_cast<int>(std::ceil(v[5] + ex)), static_cast<int>(std::ceil(v[6] + ey))};
  now_.push_back(q);
}

void CanvasDamage::Merge(std::size_t i, std::size_t j) {
  rects_[i] = rects_[i].Union(rects_[j]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
}

void CanvasDamage::Damage(DamageRect r) {
  r = {std::max(r.x0, canvas_.x0), std::max(r.y0, canvas_.y0), std::min(r.x1, canvas_.x1), std::min(r.y1, canvas_.y1)};
  if (r.Empty()) return;
  rects_.push_back(r);
  for (;;) {
    // Overlapping rectangles become one; past kMaxRects, the two whose union
    // adds the least area.
    std::size_t bi = 0, bj = 0;
    long best = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        const long growth = rects_[i].Meets(rects_[j]) ? 0 : rects_[i].Union(rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
        if (best < 0 || growth < best) best = growth, bi = i, bj = j;
      }
    if (best < 0 || (best > 0 && rects_.size() <= kMaxRects)) return;
    Merge(bi, bj);
  }
}

CanvasDamage::Change CanvasDamage::Compare(int canvasWidth, int canvasHeight) {
  canvas_ = {0, 0, canvasWidth, canvasHeight};
  rects_.clear();
  if (!known_) {
    rects_.push_back(canvas_);
    return Change::All;
  }
  // Each quad of this frame is matched with the same quad of the last, in
  // order: the matched ones keep their order, so the pixels that only they
  // cover are as they were.
  matched_.assign(before_.size(), 0);
  std::size_t next = 0;
  for (const Quad& q : now_) {
    std::size_t j = next;
    while (j < before_.size() && std::memcmp(before_[j].v, q.v, sizeof q.v) != 0) ++j;
    if (j < before_.size()) {
      matched_[j] = 1;
      next = j + 1;
    } else {
      Damage(q.bounds);
    }
  }
  for (std::size_t j = 0; j < before_.size(); ++j)
    if (!matched_[j]) Damage(before_[j].bounds);
  if (rects_.empty()) return Change::None;
  long area = 0;
  for (const DamageRect& r : rects_) area += r.Area();
  if (static_cast<double>(area) > kMostOfCanvas * static_cast<double>(canvas_.Area())) {
    rects_.assign(1, canvas_);
    return Change::All;
  }
  return Change::Some;
}

void CanvasDamage::Keep() {
  before_.swap(now_);
  now_.clear();
  known_ = true;
}

}  // namespace Backends
