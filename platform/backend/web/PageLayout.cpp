/*
 * Fits the game area into the page in whole CSS pixels, derives the canvas size and draw rectangle
 * from it, and converts points between page and game.
 */
#include "platform/backend/web/PageLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/Portrait.h"

namespace Backends {

PageLayout PageLayout::Fit(double cssWidth, double cssHeight, double devicePixelRatio) {
  PageLayout l;
  int w = std::max(1, static_cast<int>(std::lround(cssWidth)));
  int h = std::max(1, static_cast<int>(std::lround(cssHeight)));
  Portrait::Rect game = Portrait::Fit(w, h);
  const double device =
      devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 0.25, 8.0) : 1.0;
  // The smallest limit wins: a 1024 x 768 page at device ratio 2 has a game 768 high, so 1280 /
  // 768 = 1.67 gives a 1707 x 1280 canvas. The art limit never falls below 1, however tall the
  // page.
  l.pixelRatio = std::min({device, kMaxPixelRatio, std::max(1.0, kArtHeight / game.height)});
  l.canvasWidth = std::max(1, static_cast<int>(std::lround(w * l.pixelRatio)));
  l.canvasHeight = std::max(1, static_cast<int>(std::lround(h * l.pixelRatio)));
  l.gameX = game.x;
  l.gameY = game.y;
  l.gameWidth = game.width;
  l.gameHeight = game.height;
  auto px = [&](int css) { return static_cast<float>(css * l.pixelRatio); };
  l.drawX = px(l.gameX);
  l.drawY = px(l.gameY);
  l.drawW = px(l.gameWidth);
  l.drawH = px(l.gameHeight);
  return l;
}

Engine::Vector2 PageLayout::ToScreen(double cssX, double cssY) const {
  // Flips y: with gameY 100 and gameHeight 960, cssY 100 gives 960 and cssY 1060 gives 0.
  return {static_cast<float>(cssX - gameX), static_cast<float>(gameHeight - (cssY - gameY))};
}

Engine::Vector2 PageLayout::ToCss(Engine::Vector2 screen) const {
  return {screen.x + static_cast<float>(gameX), static_cast<float>(gameY + gameHeight) - screen.y};
}

}  // namespace Backends
