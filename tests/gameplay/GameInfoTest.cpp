// The diagnostics overlay: it fixes the target frame rate at start and draws
// "FPS: N" for the last frame while showGUI is set. The shipped scene draws
// no label; the program's --fps option turns it on.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <map>

#include "gameplay/GameInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "gameplay/SlimeProgram.h"
#include "gameplay/SlimeWorld.h"

using namespace Engine;

namespace {

// The start hook has not run yet on return: it waits for the first Runtime::Step, so a test can
// still set the fields that start reads.
GameInfo* MakeOverlay() { return SceneObject::Create("GameInfo")->AddComponent<GameInfo>(); }

TEST(GameInfo, DrawsTheLastFramesRateInTheTopLeftCorner) {
  struct Case {
    float dt;
    const char* text;
  };
  // The label shows the inverse of the frame's length: 0.04 s gives 25. The 0.4 s case is 2.5
  // frames a second and must read 2, so it fails if a half is rounded up.
  const Case cases[] = {{1.0f / 60, "FPS: 60"}, {0.04f, "FPS: 25"}, {1.0f / 30, "FPS: 30"}, {0.4f, "FPS: 2"}};
  GameInfo* info = MakeOverlay();
  info->fontSize = 42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Runtime::Step(c.dt);
    // One label after each of the four steps means the list holds the last frame's labels only.
    // The assertion also guards the index below.
    ASSERT_EQ(GUI::Labels().size(), 1u);
    const GUILabel& l = GUI::Labels()[0];
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.rect.x, 0);
    EXPECT_EQ(l.rect.y, 0);
    EXPECT_EQ(l.rect.width, 100);
    EXPECT_EQ(l.rect.height, 100);
    EXPECT_EQ(l.style.fontSize, 42) << "the style takes the font size at start";
  }
}

TEST(GameInfo, StartFixesTheTargetFrameRate) {
  // The rate is static and an earlier test may have left 60 in it, so it is first set to something
  // else.
  Application::targetFrameRate = -1;
  MakeOverlay();
  EXPECT_EQ(Application::targetFrameRate, -1) << "not before start";
  Runtime::Step(0.1f);
  EXPECT_EQ(Application::targetFrameRate, 60);
}

TEST(GameInfo, ShowGUIClearedDrawsNothingWhateverShowFPSHolds) {
  GameInfo* info = MakeOverlay();
  info->showGUI = false;
  for (bool fps : {true, false}) {
    info->showFPS = fps;
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(GUI::Labels().empty());
  }
  // The same overlay draws once showGUI is set, even with showFPS false, so the empty lists above
  // came from showGUI alone.
  info->showGUI = true;
  info->showFPS = false;
  Runtime::Step(1.0f / 60);
  ASSERT_EQ(GUI::Labels().size(), 1u);
  EXPECT_EQ(GUI::Labels()[0].text, "FPS: 60");
}

TEST(GameInfo, AnInactiveOrDisabledOverlayDrawsNothing) {
  GameInfo* info = MakeOverlay();
  info->SetEnabled(false);
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(GUI::Labels().empty());
  // Enabled again, so that only the inactive object can keep the label away in the second half.
  info->SetEnabled(true);
  info->sceneObject()->SetActive(false);
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(GUI::Labels().empty());
}

TEST(GameInfo, TheShippedSceneDrawsNoLabelUntilAskedFor) {
  SlimeTest::SlimeWorld w;
  w.Frames(40);
  EXPECT_TRUE(GUI::Labels().empty()) << "showGUI is authored off";
  EXPECT_EQ(Application::targetFrameRate, 60) << "the overlay is in the scene and started";

  GameInfo::showWhenAsked = true;
  SlimeTest::SlimeWorld asked;
  asked.Frames(2);
  ASSERT_EQ(GUI::Labels().size(), 1u);
  EXPECT_EQ(GUI::Labels()[0].text, "FPS: 60");
}

// The screenshots of each step of a whole game, with and without --fps: the
// same pictures but for the label, outlined, inside the top-left corner.
TEST(GameInfo, ScreenshotsOfEveryStepShowTheLabelOnlyWithTheFpsOption) {
  struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
  };
  auto shots = [](bool fps) {
    const std::string dir = SlimeTest::TestFile(fps ? "shots-fps" : "shots");
    SlimeTest::SlimeRun r =
        SlimeTest::RunSlime("--headless --autoplay --screenshots '" + dir + "'" + (fps ? " --fps" : ""));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, Picture> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
      Picture p;
      int n = 0;
      unsigned char* data = stbi_load(e.path().c_str(), &p.w, &p.h, &n, 3);
      // px stays empty when a picture can't be read.
      if (data) p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
      stbi_image_free(data);
      out[e.path().filename().string()] = p;
    }
    return out;
  };
  const auto plain = shots(false), withFps = shots(true);
  ASSERT_GE(plain.size(), 10u) << "a picture per step";
  ASSERT_EQ(plain.size(), withFps.size());
  for (const auto& [name, a] : plain) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(withFps.count(name));
    const Picture& b = withFps.at(name);
    // One offset indexes both pictures, so a size mismatch must stop the test before the loop
    // reads past the shorter one.
    ASSERT_EQ(a.px.size(), b.px.size());
    // leftmost starts at the width, which would pass its check with no white pixel at all; the
    // count of white pixels catches that case.
    int inCorner = 0, outside = 0, white = 0, leftmost = a.w;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        // Rows follow each other, three bytes a pixel: in a picture 640 wide, x = 10 and y = 2
        // give (2 * 640 + 10) * 3 = 3870.
        const size_t i = (static_cast<size_t>(y) * a.w + x) * 3;
        const bool differs = a.px[i] != b.px[i] || a.px[i + 1] != b.px[i + 1] || a.px[i + 2] != b.px[i + 2];
        const bool corner = x < 160 && y < 60;
        if (!differs) continue;
        (corner ? inCorner : outside) += 1;
        // Only changed pixels get here, so white already in the scene isn't taken for a letter.
        if (b.px[i] > 240 && b.px[i + 1] > 240 && b.px[i + 2] > 240) {
          ++white;
          leftmost = std::min(leftmost, x);
        }
      }
    EXPECT_GT(inCorner, 300) << "the label is drawn with --fps";
    EXPECT_EQ(outside, 0) << "and nothing else changes";
    EXPECT_GT(white, 100);
    EXPECT_GE(leftmost, 4) << "the first letter sits inside the picture";
  }
}

}  // namespace
