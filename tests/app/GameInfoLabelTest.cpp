// The diagnostics overlay reaches the screen: GameInfo's "FPS: N" label is
// in the frame's draw list and drawn in the top-left corner.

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
  ASSERT_EQ(list.texts.size(), 1u);
  EXPECT_EQ(list.texts[0].text, "FPS: 25");
  EXPECT_EQ(list.texts[0].fontSize, 40);
  EXPECT_EQ(list.texts[0].rect.x, 0);
  EXPECT_EQ(list.texts[0].rect.y, 0);

  auto canvas = RenderScene::Draw();
  RenderScene::Box text = RenderScene::Find(*canvas, {255, 255, 255, 255}, 100);
  ASSERT_GT(text.width(), 0);
  EXPECT_LT(text.x0, 10);
  EXPECT_LT(text.y0, 20);
  EXPECT_LT(text.y1, 50);
  EXPECT_GT(text.width(), 100);  // "FPS: 25" at 40 px
}
