// Where the game sits in a window of any shape and density, and how window
// points become the game's screen points.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <ostream>
#include <string>

#include "platform/backend/desktop/WindowLayout.h"

using Backends::WindowLayout;

namespace {

// One window shape and the layout expected for it. The game rectangle is in window points and the
// draw rectangle in drawable pixels, so the two differ only when the drawable is denser than the
// window.
struct Shape {
  const char* name;
  int windowW, windowH, drawableW, drawableH;
  int gameX, gameY, gameW, gameH;
  int drawX, drawY, drawW, drawH;
};

// GoogleTest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class WindowLayoutFit : public ::testing::TestWithParam<Shape> {};

TEST_P(WindowLayoutFit, KeepsNineBySixteenCentredWithBars) {
  const Shape& s = GetParam();
  WindowLayout l = WindowLayout::Fit(s.windowW, s.windowH, s.drawableW, s.drawableH);
  EXPECT_EQ(l.gameX, s.gameX);
  EXPECT_EQ(l.gameY, s.gameY);
  EXPECT_EQ(l.gameWidth, s.gameW);
  EXPECT_EQ(l.gameHeight, s.gameH);
  EXPECT_EQ(l.drawX, s.drawX);
  EXPECT_EQ(l.drawY, s.drawY);
  EXPECT_EQ(l.drawW, s.drawW);
  EXPECT_EQ(l.drawH, s.drawH);
}

// Sizes round to the nearest whole unit: 1080 * 9 / 16 = 607.5 gives 608, leaving (1920 - 608) / 2
// = 656 on the left. An odd remainder rounds down: (900 - 533) / 2 gives 183. A window of no size
// still yields a 1 by 1 game.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLayoutFit,
    ::testing::Values(Shape{"Default", 540, 960, 540, 960, 0, 0, 540, 960, 0, 0, 540, 960},
                      Shape{"Square", 800, 800, 800, 800, 175, 0, 450, 800, 175, 0, 450, 800},
                      Shape{"Landscape", 1920, 1080, 1920, 1080, 656, 0, 608, 1080, 656, 0, 608, 1080},
                      Shape{"TallAndNarrow", 300, 900, 300, 900, 0, 183, 300, 533, 0, 183, 300, 533},
                      Shape{"HighDensity", 540, 960, 1080, 1920, 0, 0, 540, 960, 0, 0, 1080, 1920},
                      Shape{"HighDensitySquare", 800, 800, 1600, 1600, 175, 0, 450, 800, 350, 0, 900, 1600},
                      Shape{"Collapsed", 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Window y runs down and screen y runs up, so (100, 10) becomes (100 - 175, 800 - 10). The doubled
// drawable does not affect the result.
TEST(WindowLayout, WindowPointsBecomeScreenPointsFromTheBottomLeftOfTheGame) {
  WindowLayout l = WindowLayout::Fit(800, 800, 1600, 1600);  // game at x 175..625, 450 wide, 800 tall
  EXPECT_EQ(l.ToScreen(175, 800), Engine::Vector2(0, 0));
  EXPECT_EQ(l.ToScreen(175, 0), Engine::Vector2(0, 800));
  EXPECT_EQ(l.ToScreen(400, 400), Engine::Vector2(225, 400));
  EXPECT_EQ(l.ToScreen(100, 10), Engine::Vector2(-75, 790)) << "points in the bars lie outside the game";
}

}  // namespace

#endif
