// Headless screenshots of the game's steps: half a second after a step
// object becomes active, named in order, plus the last frame at the end.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/TempDir.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "tests/platform/RenderScene.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The x of the red marker's centre in a screenshot, -1 when there is none.
float MarkerX(const std::string& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!px) return -1;
  int lo = w, hi = -1;
  for (int x = 0; x < w; ++x) {
    const unsigned char* p = px + (static_cast<size_t>(h / 2) * w + x) * 4;
    if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  stbi_image_free(px);
  return hi < 0 ? -1 : (lo + hi + 1) / 2.0f;
}

TEST(StepScreenshots, HalfASecondAfterEachStepObjectAndOnceAtTheEnd) {
  TempDir dir;
  RenderScene::Camera();
  auto red = RenderScene::Solid("red", 32, 32, {255, 0, 0, 255});
  SpriteRenderer* marker = RenderScene::SpriteObject("Marker", red.get(), {0, 0, 0});
  Ref<SceneObject> water = SceneObject::Create("Water");
  Ref<SceneObject> cup = SceneObject::Create("Cup");
  Ref<SceneObject> restart = SceneObject::Create("Restart");
  water->SetActive(false);
  cup->SetActive(false);
  restart->SetActive(false);

  Backends::HeadlessBackend backend(1.0f / 60);
  ASSERT_TRUE(Succeeds(backend.RecordScreenshots(dir.File("shots"))));
  // The marker moves one pixel a frame: its place in a picture tells the frame.
  auto frame = [&](int n) {
    for (int i = 0; i < n; ++i) {
      marker->transform()->localPosition.x = static_cast<float>(Time::frameCount + 1) / 96;
      ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
    }
  };
  frame(10);
  water->SetActive(true);  // during frame 10: due 30 frames later, at frame 40
  cup->SetActive(true);    // not a step of the game
  frame(20);
  water->SetActive(false);
  water->SetActive(true);  // again, at frame 30: another picture, at frame 60
  frame(30);
  EXPECT_EQ(Names(dir.File("shots")), (std::vector<std::string>{"001-Water.png", "002-Water.png"}));
  restart->SetActive(true);  // at frame 60; the run ends before its picture is due
  frame(5);
  ASSERT_TRUE(Succeeds(backend.Finish()));

  EXPECT_EQ(Names(dir.File("shots")),
            (std::vector<std::string>{"001-Water.png", "002-Water.png", "003-Restart.png", "004-End.png"}));
  EXPECT_NEAR(MarkerX(dir.File("shots/001-Water.png")), 270 + 40, 1.0);
  EXPECT_NEAR(MarkerX(dir.File("shots/002-Water.png")), 270 + 60, 1.0);
  EXPECT_NEAR(MarkerX(dir.File("shots/003-Restart.png")), 270 + 65, 1.0) << "taken at the end, not before";
  EXPECT_NEAR(MarkerX(dir.File("shots/004-End.png")), 270 + 65, 1.0);
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(stbi_info(dir.File("shots/004-End.png").c_str(), &w, &h, &n));
  EXPECT_EQ(w, Screen::width);
  EXPECT_EQ(h, Screen::height);
}

TEST(StepScreenshots, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
  TempDir dir;
  std::ofstream(dir.File("file")) << "x";
  Backends::HeadlessBackend backend;
  Engine::Status recording = backend.RecordScreenshots(dir.File("file/shots"));
  ASSERT_FALSE(recording);
  EXPECT_EQ(recording.error().message, "cannot create directory " + dir.File("file/shots") + ": Not a directory");
}

}  // namespace
