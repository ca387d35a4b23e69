#pragma once
// An off-screen picture drawn by the engine's software renderer (the
// Compositor): needs no display and no GPU (headless screenshots, tests,
// benchmarks).
//
//   std::string error;
//   auto canvas = Render::SoftwareCanvas::Create(540, 960, error);
//   list.Build();
//   canvas->Draw(list);                      // the whole canvas is the game area
//   canvas->SavePng("shot.png", error);
//   Engine::Color32 c = canvas->At(10, 20);  // origin top left

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Compositor.h"

namespace Render {

class SoftwareCanvas {
public:
  static std::unique_ptr<SoftwareCanvas> Create(int width, int height, std::string& error);

  void Draw(const Engine::DrawList& list);
  // RGBA8 rows, top to bottom.
  const uint8_t* Pixels();
  bool SavePng(const std::string& path, std::string& error);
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
