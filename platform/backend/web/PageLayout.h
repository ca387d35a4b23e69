#pragma once
// Where the game sits on the page's canvas, and how page points become the
// game's screen points.
//
//   PageLayout l = PageLayout::Fit(cssWidth, cssHeight, devicePixelRatio);
//   Screen::width = l.gameWidth;  Screen::height = l.gameHeight;
//   Vector2 p = l.ToScreen(cssX, cssY);     // origin bottom left
//   // draw into the canvas rectangle drawX, drawY, drawW, drawH (device pixels)
//
// The canvas covers the whole page; the game keeps its 9:16 portrait shape,
// as large as fits and centred (on a tablet in landscape: as high as the
// page, in the middle), and the rest of the canvas shows what lies beyond
// the game's frame: the backgrounds, which reach past it and are continued
// to the canvas's edges (CanvasRenderer). Game pixels are CSS pixels. The canvas has as many
// pixels per CSS pixel as the device has, but no more than kMaxPixelRatio
// and no more than the art has: the sprites are drawn at 128 pixels per
// world unit and the game shows 10 units from top to bottom, so a game area
// kArtHeight pixels high shows every pixel of the art; a finer canvas would
// only cost drawing time.

#include "platform/engine/Math.h"

namespace Backends {

struct PageLayout {
  static constexpr double kMaxPixelRatio = 2;
  static constexpr double kArtHeight = 1280;

  static PageLayout Fit(double cssWidth, double cssHeight, double devicePixelRatio);

  // The canvas in its own pixels, and how many of them make a CSS pixel.
  int canvasWidth = 540, canvasHeight = 960;
  double pixelRatio = 1;
  // The game area in CSS pixels, relative to the canvas's top left corner.
  int gameX = 0, gameY = 0, gameWidth = 540, gameHeight = 960;
  // The game area in canvas pixels.
  float drawX = 0, drawY = 0, drawW = 540, drawH = 960;

  // A point on the canvas in CSS pixels (origin top left) as a screen point
  // of the game (origin bottom left); points in the margins lie outside
  // 0..gameWidth / 0..gameHeight.
  Engine::Vector2 ToScreen(double cssX, double cssY) const;
  // The other way round: a game screen point as CSS pixels on the canvas.
  Engine::Vector2 ToCss(Engine::Vector2 screen) const;
};

}  // namespace Backends
