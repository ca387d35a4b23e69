/*
 * Fits the portrait game area separately into the window's points and the drawable's pixels, and
 * turns window points into positions inside that area.
 */
#include "platform/backend/desktop/WindowLayout.h"

#include "platform/backend/Portrait.h"

namespace Backends {

WindowLayout WindowLayout::Fit(int windowW, int windowH, int drawableW, int drawableH) {
  WindowLayout l;
  Portrait::Rect game = Portrait::Fit(windowW, windowH), draw = Portrait::Fit(drawableW, drawableH);
  l.gameX = game.x;
  l.gameY = game.y;
  l.gameWidth = game.width;
  l.gameHeight = game.height;
  l.drawX = draw.x;
  l.drawY = draw.y;
  l.drawW = draw.width;
  l.drawH = draw.height;
  return l;
}

Engine::Vector2 WindowLayout::ToScreen(float windowX, float windowY) const {
  // With gameY 20 and gameHeight 960, windowY 20 gives 960 and windowY 980 gives 0.
  return {windowX - static_cast<float>(gameX), static_cast<float>(gameHeight) - (windowY - static_cast<float>(gameY))};
}

}  // namespace Backends
