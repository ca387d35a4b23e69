#pragma once
// An off-screen picture drawn by the engine's software renderer (the
// Compositor): needs no display and no GPU (headless screenshots, tests,
// benchmarks).
//
//   Engine::Result<std::unique_ptr<Render::SoftwareCanvas>> made = Render::SoftwareCanvas::Create(540, 960);
//   if (!made) return made.error();            // a size that cannot be drawn
//   Render::SoftwareCanvas& canvas = **made;
//   list.Build();
//   canvas.Draw(list);                         // the whole canvas is the game area
//   Engine::Status saved = canvas.SavePng("shot.png");
//   Engine::Color32 c = canvas.At(10, 20);     // origin top left

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Math.h"
#include "platform/render/Compositor.h"

namespace Render {

class SoftwareCanvas {
public:
  static Engine::Result<std::unique_ptr<SoftwareCanvas>> Create(int width, int height);

  void Draw(const Engine::DrawList& list);
  // RGBA8 rows, top to bottom.
  const uint8_t* Pixels();
  Engine::Status SavePng(const std::string& path);
  Engine::Color32 At(int x, int y) const;

  int width() const { return width_; }
  int height() const { return height_; }

private:
  SoftwareCanvas() = default;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> argb_;
  Picture picture_;
  Compositor compositor_;
  std::vector<uint8_t> rgba_;
  bool fresh_ = false;
};

}  // namespace Render
