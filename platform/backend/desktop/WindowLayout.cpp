#include "platform/backend/desktop/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace Backends {
namespace {
// The largest 9:16 rectangle inside w x h, centred.
void FitRect(int w, int h, int& x, int& y, int& fw, int& fh) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (static_cast<long long>(w) * WindowLayout::kAspectH > static_cast<long long>(h) * WindowLayout::kAspectW) {
    fh = h;
    fw = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * WindowLayout::kAspectW / WindowLayout::kAspectH)));
  } else {
    fw = w;
    fh = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * WindowLayout::kAspectH / WindowLayout::kAspectW)));
  }
  x = (w - fw) / 2;
  y = (h - fh) / 2;
}
}  // namespace

WindowLayout WindowLayout::Fit(int windowW, int windowH, int drawableW, int drawableH) {
  WindowLayout l;
  FitRect(windowW, windowH, l.gameX, l.gameY, l.gameWidth, l.gameHeight);
  FitRect(drawableW, drawableH, l.drawX, l.drawY, l.drawW, l.drawH);
  return l;
}

Engine::Vector2 WindowLayout::ToScreen(float windowX, float windowY) const {
  return {windowX - static_cast<float>(gameX), static_cast<float>(gameHeight) - (windowY - static_cast<float>(gameY))};
}

Engine::Vector2 WindowLayout::Mirror(Engine::Vector2 screen) const {
  return {static_cast<float>(gameWidth) - screen.x, screen.y};
}

}  // namespace Backends
