#pragma once
// Draws a DrawList on the page's 2D canvas: one drawImage per quad with its
// transform, alpha and (for coloured tints) a cached tinted copy of the
// picture; texts with fillText. The quads of a frame go to JavaScript in one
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
  // Frames drawn so far.
  long framesDrawn() const { return frames_; }

private:
  struct Entry {
    std::weak_ptr<Engine::ObjectLife> life;  // tells a freed sprite from a new one at the same address
    int id = 0;
  };
  int IdFor(const Engine::Sprite& sprite);

  std::map<const Engine::Sprite*, Entry> ids_;
  int nextId_ = 1;
  std::vector<float> quads_;
  long frames_ = 0;
};

}  // namespace Backends
