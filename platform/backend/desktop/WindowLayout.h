#pragma once
// Where the game sits in the window, and how window points become the
// game's screen points.
//
//   WindowLayout l = WindowLayout::Fit(windowW, windowH, drawableW, drawableH);
//   Screen::width = l.gameWidth;  Screen::height = l.gameHeight;
//   Vector2 p = l.ToScreen(mouseX, mouseY);       // origin bottom left
//   SDL_Rect r{l.drawX, l.drawY, l.drawW, l.drawH}; // where to draw, drawable pixels
//
// The game keeps a 9:16 portrait shape, centred, with black bars around it.
// Game pixels are window points: on a high-density screen the drawable has
// more pixels than the window has points, and the picture is drawn at the
// drawable's size.

#include "platform/engine/Math.h"

namespace Backends {

struct WindowLayout {
  static WindowLayout Fit(int windowW, int windowH, int drawableW, int drawableH);

  // The game area in window points.
  int gameX = 0, gameY = 0, gameWidth = 540, gameHeight = 960;
  // The game area in drawable pixels.
  int drawX = 0, drawY = 0, drawW = 540, drawH = 960;

  // A window point (origin top left) as a screen point of the game (origin
  // bottom left); points in the bars lie outside 0..gameWidth/gameHeight.
  Engine::Vector2 ToScreen(float windowX, float windowY) const;
};

}  // namespace Backends
