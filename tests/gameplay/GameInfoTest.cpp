// The diagnostics overlay: it fixes the target frame rate at start and draws
// "FPS: N" for the last frame while showGUI is set.

#include <gtest/gtest.h>

#include "gameplay/GameInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

using namespace Engine;

namespace {

GameInfo* MakeOverlay() { return SceneObject::Create("GameInfo")->AddComponent<GameInfo>(); }

TEST(GameInfo, DrawsTheLastFramesRateInTheTopLeftCorner) {
  struct Case {
    float dt;
    const char* text;
  };
  const Case cases[] = {{1.0f / 60, "FPS: 60"}, {0.04f, "FPS: 25"}, {1.0f / 30, "FPS: 30"}, {0.4f, "FPS: 2"}};
  GameInfo* info = MakeOverlay();
  info->fontSize = 42;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Runtime::Step(c.dt);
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
  info->SetEnabled(true);
  info->sceneObject()->SetActive(false);
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(GUI::Labels().empty());
}

}  // namespace
