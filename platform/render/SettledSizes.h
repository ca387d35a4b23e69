#pragma once
// Tells a size a sprite holds from one that animates: a sprite earns a copy
// resized to the pixels it covers once it has been drawn at that size in a
// few frames running; until then (and while its scale animates) renderers
// scale it as they draw it, instead of resizing a copy every frame.
//
//   SettledSizes sizes;                       // one per sprite
//   if (sizes.Settled(w, h, flipX, flipY, frame)) ... make or use the resized copy

#include <algorithm>
#include <cstdint>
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

}  // namespace Render
