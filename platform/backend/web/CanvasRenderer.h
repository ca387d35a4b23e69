#pragma once
// Draws a DrawList on the page's 2D canvas: one drawImage per quad with its
// transform, alpha and (for coloured tints) a cached tinted copy of the
// picture; texts with fillText. The backgrounds (the quads at the bottom of
// the list that cover the whole game area) are kept drawn on a canvas of
// their own, over the whole page (mirrored copies beside them reach the
// edges of any shape of screen), and redrawn only when they or the page's
// size change. A frame draws only what changed since the one before
// (CanvasDamage): in each damaged rectangle the backgrounds' copy, then the
// quads that meet it, in order, clipped to it and to the game area; a frame
// where nothing moved draws nothing. The canvas is drawn whole after the
// backgrounds or its size changed, when the texts changed and after a frame
// that lacked a picture. The quads of a rectangle go to JavaScript in one
// call, as a block of floats.
//
//   Backends::CanvasRenderer r;
//   list.Build();
//   r.Draw(list, layout);            // after PageLayout::Fit for this frame
//
// Pictures are decoded by the browser from the sprites' PNG files (see
// slime_web_prepare); sprites made in memory are handed over as pixels. A
// sprite whose picture is not decoded yet draws nothing.

#include <map>
#include <memory>
#include <vector>

#include "platform/backend/web/CanvasDamage.h"
#include "platform/backend/web/PageLayout.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"

namespace Engine {
class Sprite;
}

namespace Backends {

class CanvasRenderer {
public:
  void Draw(const Engine::DrawList& list, const PageLayout& layout);
  // Only the backgrounds' canvas, if it is not drawn for this list and
  // layout yet (Draw does it first): the page's first drawing does it in a
  // task of its own. Says how many quads at the list's bottom are the
  // backgrounds.
  std::size_t DrawBackdrop(const Engine::DrawList& list, const PageLayout& layout);
  // The next frame draws the whole canvas, as if nothing were on it.
  void Forget() { damage_.Forget(); }
  // Frames drawn so far, and how often the backgrounds were drawn.
  long framesDrawn() const { return frames_; }
  long backdropsDrawn() const { return backdrops_; }

private:
  struct Entry {
    std::weak_ptr<Engine::ObjectLife> life;  // tells a freed sprite from a new one at the same address
    int id = 0;
  };
  // What the backgrounds' canvas was last drawn from.
  struct Backdrop {
    bool complete = false;  // every picture was decoded
    std::vector<Engine::DrawQuad> quads;
    std::vector<int> ids;  // of the quads' sprites
    int listWidth = 0, listHeight = 0;
    Engine::Color background;
    PageLayout layout;  // its canvas size and game area count
  };
  int IdFor(const Engine::Sprite& sprite);
  static std::size_t BackdropCount(const Engine::DrawList& list);
  // Whether the backgrounds' canvas shows the first `count` quads of the
  // list on this layout (compared in place: nothing is built each frame).
  bool BackdropDrawn(const Engine::DrawList& list, std::size_t count, const PageLayout& layout);
  // The quad as the canvas gets it (kQuadFloats floats at `out`).
  void QuadValues(const Engine::DrawQuad& q, const PageLayout& layout, float sx, float sy, float* out);
  void AddQuad(const Engine::DrawQuad& q, const PageLayout& layout, float sx, float sy);
  bool TextsChanged(const Engine::DrawList& list) const;
  // A background and, where the canvas reaches past it (a screen wider or
  // taller than the picture), copies of it mirrored about their shared
  // edges, side by side until the canvas is covered: a seamless continuation.
  void AddCovering(const Engine::DrawQuad& q, const PageLayout& layout, float sx, float sy);

  std::map<const Engine::Sprite*, Entry> ids_;
  int nextId_ = 1;
  std::vector<float> quads_;
  Backdrop backdrop_;
  CanvasDamage damage_;
  std::vector<Engine::DrawText> texts_;  // the last frame's
  bool missing_ = false;                 // the last frame lacked a picture
  long frames_ = 0;
  long backdrops_ = 0;
};

}  // namespace Backends
