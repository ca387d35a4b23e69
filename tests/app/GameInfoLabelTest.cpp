// The diagnostics overlay reaches the screen: GameInfo's "FPS: N" label is
// in the frame's draw list and drawn in the top-left corner, white on a dark
// outline, a few pixels in from the edge.

#include <gtest/gtest.h>

#include "gameplay/GameInfo.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/RenderScene.h"

using namespace Engine;

TEST(GameInfoLabel, IsDrawnInTheTopLeftCornerAtItsFontSize) {
  RenderScene::Camera();
  Ref<SceneObject> o = SceneObject::Create("GameInfo");
  o->AddComponent<GameInfo>()->fontSize = 40;
  Runtime::Step(0.04f);
  Runtime::Step(0.04f);

  DrawList list;
  list.Build();
  ASSERT_EQ(list.texts.size(), 9u) << "eight outline copies, then the text";
  const DrawText& text = list.texts.back();
  EXPECT_EQ(text.text, "FPS: 25");
  EXPECT_EQ(text.fontSize, 40);
  EXPECT_EQ(text.color, Color::white());
  EXPECT_EQ(text.rect.x, GameInfo::kPadding);
  EXPECT_EQ(text.rect.y, GameInfo::kPadding);
  for (size_t i = 0; i + 1 < list.texts.size(); ++i) {
    EXPECT_EQ(list.texts[i].text, "FPS: 25");
    EXPECT_LT(list.texts[i].color.r + list.texts[i].color.g + list.texts[i].color.b, 1.0f) << "a dark outline";
    EXPECT_GE(list.texts[i].rect.x, 0) << "the outline stays inside the picture";
    EXPECT_GE(list.texts[i].rect.y, 0);
  }

  auto canvas = RenderScene::Draw();
  RenderScene::Box white = RenderScene::Find(*canvas, {255, 255, 255, 255}, 100);
  ASSERT_GT(white.width(), 0);
  EXPECT_GE(white.x0, 4) << "the first letter is not cut by the picture's edge";
  EXPECT_LT(white.x0, 20);
  EXPECT_LT(white.y0, 30);
  EXPECT_LT(white.y1, 60);
  EXPECT_GT(white.width(), 100);  // "FPS: 25" at 40 px
}
