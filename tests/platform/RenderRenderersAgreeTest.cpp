// The two renderers of a draw list, the engine's software renderer
// (headless pictures) and SDL's renderer (the window), draw the same picture.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <SDL.h>

#include <cmath>

#include "platform/backend/desktop/SdlRenderer.h"
#include "platform/engine/GUI.h"
#include "platform/engine/ParticleSystem.h"
#include "support/Succeeds.h"
#include "tests/platform/RenderScene.h"

using namespace Engine;

namespace {

// A picture with soft edges, so smoothing differences show.
std::unique_ptr<Sprite> Disc(const std::string& name, int size, Color32 c) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = c.r;
      p[1] = static_cast<uint8_t>(c.g * (1 - 0.5f * d));
      p[2] = c.b;
      p[3] = d < 1 ? static_cast<uint8_t>(255 * std::fmin(1.0f, (1 - d) * 8)) : 0;
    }
  return Sprite::FromPixels(name, size, size, std::move(px), 128);
}

struct Diff {
  double mean;      // of the largest channel difference per pixel
  double farShare;  // pixels differing by more than 48 in a channel
};
Diff Difference(const uint8_t* a, const uint8_t* b) {
  long total = 0, far = 0, n = 540L * 960;
  for (long i = 0; i < n; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[i * 4 + c] - b[i * 4 + c]));
    total += d;
    far += d > 48;
  }
  return {static_cast<double>(total) / n, static_cast<double>(far) / n};
}

TEST(Renderers, SoftwareAndSdlDrawTheSamePicture) {
  RenderScene::Camera({0, 0, -10}, 5, Color{0.2f, 0.3f, 0.4f, 1});
  auto disc = Disc("disc", 200, {250, 200, 40, 255});
  auto halves = RenderScene::Halves("halves", 160, 96, {255, 0, 0, 255}, {0, 0, 255, 255});
  RenderScene::SpriteObject("Plain", disc.get(), {-1, 2, 0});
  SpriteRenderer* turned = RenderScene::SpriteObject("Turned", halves.get(), {1, 0, 0}, 2);
  turned->transform()->localRotation = Quaternion::AngleAxisZ(30);
  turned->transform()->localScale = {1.5f, 1.5f, 1};
  SpriteRenderer* tinted = RenderScene::SpriteObject("Tinted", disc.get(), {0.5f, -2, 0}, 3);
  tinted->color = Color{0.5f, 1, 1, 0.6f};
  tinted->flipX = true;
  ParticleSystem* ps = RenderScene::StillParticles("Fx", disc.get(), {-1, -1, 0}, 1);
  ps->startSize = 0.3f;
  ps->Play();

  DrawList list;
  list.Build();
  ASSERT_EQ(list.quads.size(), 4u);
  auto made = Render::SoftwareCanvas::Create(540, 960);
  ASSERT_TRUE(Succeeds(made));
  Render::SoftwareCanvas* canvas = made->get();
  // A sprite's first frames are sampled from it, later ones copied from a
  // resized picture: the two look alike, so nothing jumps when it settles.
  canvas->Draw(list);
  std::vector<uint8_t> sampled(canvas->Pixels(), canvas->Pixels() + 540 * 960 * 4);
  for (int i = 0; i < 3; ++i) canvas->Draw(list);
  EXPECT_LT(Difference(sampled.data(), canvas->Pixels()).mean, 1.0);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(sdl) << SDL_GetError();
  std::vector<uint8_t> other;
  int w = 0, h = 0;
  {
    Render::SdlRenderer r(sdl);
    for (int i = 0; i < 4; ++i) r.Draw(list, SDL_Rect{0, 0, 540, 960});
    ASSERT_TRUE(r.ReadPixels(other, w, h));
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);

  // Edges differ by a pixel here and there (different smoothing); nothing else.
  Diff d = Difference(canvas->Pixels(), other.data());
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.farShare, 0.002);
}

}  // namespace

#endif
