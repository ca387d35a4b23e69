#pragma once
// Helpers for the drawing tests: a camera, plain-coloured sprites made in
// memory, sprite objects, still particles, and looking at a drawn picture.
//
//   RenderScene::Camera();                                   // 10 units tall, at z -10
//   auto red = RenderScene::Solid("red", 128, 128, {255, 0, 0, 255});
//   RenderScene::SpriteObject("A", red.get(), {1, 2, 0}, 3);
//   RenderScene::StillParticles("Fx", red.get(), {0, 0, 0}, 5)->Play();
//   auto canvas = RenderScene::Draw();                       // 540x960, the frame's draw list
//   Engine::Color32 c = canvas->At(270, 480);

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/Input.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/render/SoftwareCanvas.h"

namespace RenderScene {

inline Engine::Camera* Camera(Engine::Vector3 position = {0, 0, -10}, float orthographicSize = 5,
                              Engine::Color background = {0, 0, 0, 1}) {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create("Main Camera");
  o->transform()->localPosition = position;
  auto* cam = o->AddComponent<Engine::Camera>();
  cam->orthographicSize = orthographicSize;
  cam->backgroundColor = background;
  return cam;
}

inline std::unique_ptr<Engine::Sprite> Solid(const std::string& name, int w, int h, Engine::Color32 c,
                                             float pixelsPerUnit = 128) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return Engine::Sprite::FromPixels(name, w, h, std::move(px), pixelsPerUnit);
}

// Left half `left`, right half `right`: shows flips and turns.
inline std::unique_ptr<Engine::Sprite> Halves(const std::string& name, int w, int h, Engine::Color32 left,
                                              Engine::Color32 right) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Engine::Color32 c = x < w / 2 ? left : right;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  return Engine::Sprite::FromPixels(name, w, h, std::move(px), 128);
}

inline Engine::SpriteRenderer* SpriteObject(const std::string& name, Engine::Sprite* sprite, Engine::Vector3 position,
                                            int sortingOrder = 0) {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create(name);
  o->transform()->localPosition = position;
  auto* r = o->AddComponent<Engine::SpriteRenderer>();
  r->sprite = sprite;
  r->sortingOrder = sortingOrder;
  return r;
}

// A particle system that emits `burst` particles of `sprite`, which stay
// where they are born, when it plays (set the rest, then Play()).
inline Engine::ParticleSystem* StillParticles(const std::string& name, Engine::Sprite* sprite,
                                              Engine::Vector3 position, int burst) {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create(name);
  o->transform()->localPosition = position;
  auto* ps = o->AddComponent<Engine::ParticleSystem>();
  ps->sprite = sprite;
  ps->startSpeed = 0;
  ps->emissionRate = 0;
  ps->burst = burst;
  return ps;
}

// The current frame drawn on a Screen-sized software canvas.
inline std::unique_ptr<Render::SoftwareCanvas> Draw() {
  auto made = Render::SoftwareCanvas::Create(Engine::Screen::width, Engine::Screen::height);
  EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message);
  if (!made) return nullptr;
  std::unique_ptr<Render::SoftwareCanvas> canvas = std::move(*made);
  Engine::DrawList list;
  list.Build();
  if (canvas) canvas->Draw(list);
  return canvas;
}

inline bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 3) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// The bounding box (top-left origin) of pixels near `c`; empty (w 0) when none.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  float cx() const { return (x0 + x1 + 1) / 2.0f; }
  float cy() const { return (y0 + y1 + 1) / 2.0f; }
};
inline Box Find(const Render::SoftwareCanvas& canvas, Engine::Color32 c, int tolerance = 3) {
  Box b{canvas.width(), canvas.height(), -1, -1};
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (Near(canvas.At(x, y), c, tolerance)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  if (b.x1 < 0) return Box{};
  return b;
}

inline std::string Str(Engine::Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace RenderScene
