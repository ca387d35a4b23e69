#pragma once
// Tells a size a sprite holds from one that animates: a sprite earns a copy
// resized to the pixels it covers once it has been drawn at that size in a
// few frames running; until then (and while its scale animates) renderers
// scale it as they draw it, instead of resizing a copy every frame.
//
//   SettledSizes sizes;                       // one per sprite
//   if (sizes.Settled(w, h, flipX, flipY, frame)) ... make or use the resized copy
//
// SizedCopies keeps those copies, a few sizes per sprite:
//
//   SizedCopies<Image> copies;                // one per sprite
//   const Image* c = copies.Get(w, h, flipX, flipY, frame, [&] { return MakeCopy(w, h); });
//   if (!c) ... draw the sprite scaled

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Render {

class SettledSizes {
public:
  static constexpr int kFrames = 3;

  // Call once per frame and size drawn.
  bool Settled(int w, int h, bool flipX, bool flipY, uint64_t frame) {
    std::erase_if(asked_, [&](const Asked& a) { return a.last + 1 < frame; });
    auto a = std::find_if(asked_.begin(), asked_.end(),
                          [&](const Asked& x) { return x.w == w && x.h == h && x.flipX == flipX && x.flipY == flipY; });
    if (a == asked_.end()) {
      asked_.push_back({w, h, flipX, flipY, 1, frame});
      return kFrames <= 1;
    }
    if (a->last + 1 == frame) ++a->frames;
    a->last = frame;
    return a->frames >= kFrames;
  }

private:
  struct Asked {
    int w, h;
    bool flipX, flipY;
    int frames;
    uint64_t last;
  };
  std::vector<Asked> asked_;
};

template <class Copy>
class SizedCopies {
public:
  static constexpr size_t kKept = 4;

  // The copy at this size and flips: the one kept, else, once the size has
  // settled, what `make` returns (a std::unique_ptr<Copy>, null when it
  // cannot be made). Null until then. When a new copy is kept, the one
  // unused longest goes (never one drawn in this frame).
  template <class Make>
  const Copy* Get(int w, int h, bool flipX, bool flipY, uint64_t frame, Make&& make) {
    for (Kept& k : kept_)
      if (k.w == w && k.h == h && k.flipX == flipX && k.flipY == flipY) {
        k.lastUsed = frame;
        return k.copy.get();
      }
    if (!sizes_.Settled(w, h, flipX, flipY, frame)) return nullptr;
    std::unique_ptr<Copy> copy = make();
    if (!copy) return nullptr;
    if (kept_.size() >= kKept) {
      auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                     [](const Kept& a, const Kept& b) { return a.lastUsed < b.lastUsed; });
      if (oldest->lastUsed != frame) kept_.erase(oldest);
    }
    kept_.push_back({w, h, flipX, flipY, frame, std::move(copy)});
    return kept_.back().copy.get();
  }
  void Clear() { kept_.clear(); }

private:
  struct Kept {
    int w, h;
    bool flipX, flipY;
    uint64_t lastUsed;
    std::unique_ptr<Copy> copy;  // stable while a frame's plans point at it
  };
  std::vector<Kept> kept_;
  SettledSizes sizes_;
};

}  // namespace Render
