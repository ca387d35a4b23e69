#pragma once
// The game's portrait shape, 9:16, and where it sits in an area of another
// shape: as large as fits, centred (the window's and the page's layouts).
//
//   Backends::Portrait::Rect r = Backends::Portrait::Fit(800, 800);   // {175, 0, 450, 800}

#include <algorithm>
#include <cmath>

namespace Backends::Portrait {

constexpr int kAspectW = 9, kAspectH = 16;

struct Rect {
  int x = 0, y = 0, width = 1, height = 1;
};

// The largest 9:16 rectangle inside w x h (at least 1 x 1), centred.
inline Rect Fit(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  Rect r;
  if (static_cast<long long>(w) * kAspectH > static_cast<long long>(h) * kAspectW) {
    r.height = h;
    r.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * kAspectW / kAspectH)));
  } else {
    r.width = w;
    r.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * kAspectH / kAspectW)));
  }
  r.x = (w - r.width) / 2;
  r.y = (h - r.height) / 2;
  return r;
}

}  // namespace Backends::Portrait
