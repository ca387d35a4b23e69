// The draw list and the software renderer: objects appear where the camera
// puts them, in sorting order, flipped, turned, tinted; particles and text.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "tests/platform/RenderScene.h"
#include "support/Succeeds.h"

using namespace Engine;
using RenderScene::Near;
using RenderScene::Str;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// One camera and one object. orthographicSize is half the visible height in world units, so at 5
// the 960-pixel screen shows 96 pixels per unit.
struct Placement {
  const char* name;
  Vector3 camera;
  float orthographicSize;
  Vector3 object;
  Vector3 scale;
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class WhereTheCameraPutsIt : public ::testing::TestWithParam<Placement> {};

// The red pixels sit where WorldToScreenPoint says, their extent is the
// sprite's world size through the camera, and ScreenToWorldPoint of their
// centre gives the object's position back.
TEST_P(WhereTheCameraPutsIt, DrawingAndScreenToWorldAgree) {
  const Placement& p = GetParam();
  Camera* cam = RenderScene::Camera(p.camera, p.orthographicSize);
  auto red = RenderScene::Solid("red", 128, 128, kRed);  // one world unit square
  // The renderer gets a bare pointer, so red has to outlive the Draw call.
  SpriteRenderer* r = RenderScene::SpriteObject("Thing", red.get(), p.object);
  r->transform()->localScale = p.scale;
  auto canvas = RenderScene::Draw();

  RenderScene::Box box = RenderScene::Find(*canvas, kRed, 127);  // at least half red (smooth edges)
  ASSERT_GT(box.width(), 0) << "nothing red was drawn";
  float pixelsPerUnit = Screen::height / (2 * p.orthographicSize);
  // fabs because MirroredByScale has x = -1.5, which still draws 144 pixels wide. The 1.5 pixels
  // of slack cover rounding at both edges.
  EXPECT_NEAR(box.width(), std::fabs(p.scale.x) * pixelsPerUnit, 1.5);
  EXPECT_NEAR(box.height(), std::fabs(p.scale.y) * pixelsPerUnit, 1.5);

  Vector3 expected = cam->WorldToScreenPoint(p.object);
  EXPECT_NEAR(box.cx(), expected.x, 1.0);
  // Screen y counts up from the bottom, canvas rows down from the top. UpRight has screen y 480 +
  // 2 * 96 = 672, so its centre is at row 288.
  EXPECT_NEAR(box.cy(), Screen::height - expected.y, 1.0);

  // An orthographic view gives the same x and y at each depth, so z is passed as 0 and not
  // compared. The slack is one pixel in world units.
  Vector3 back = cam->ScreenToWorldPoint({box.cx(), Screen::height - box.cy(), 0});
  EXPECT_NEAR(back.x, p.object.x, 1.0f / pixelsPerUnit);
  EXPECT_NEAR(back.y, p.object.y, 1.0f / pixelsPerUnit);
  // Just outside the square: the camera's background.
  EXPECT_TRUE(Near(canvas->At(box.x0 - 2, static_cast<int>(box.cy())), kBlack))
      << Str(canvas->At(box.x0 - 2, static_cast<int>(box.cy())));
  EXPECT_TRUE(Near(canvas->At(static_cast<int>(box.cx()), box.y1 + 2), kBlack))
      << Str(canvas->At(static_cast<int>(box.cx()), box.y1 + 2));
}

// CameraMovedObjectScaled puts the object at (-1, -2) from the camera: centre at x 270 - 96 = 174,
// row 480 + 192 = 672, 192 pixels wide and 48 high.
INSTANTIATE_TEST_SUITE_P(Cases, WhereTheCameraPutsIt,
                         ::testing::Values(Placement{"Centre", {0, 0, -10}, 5, {0, 0, 0}, {1, 1, 1}},
                                           Placement{"UpRight", {0, 0, -10}, 5, {1, 2, 0}, {1, 1, 1}},
                                           Placement{"CameraMovedObjectScaled", {2, -1, -10}, 5, {1, -3, 0}, {2, 0.5f, 1}},
                                           Placement{"ZoomedIn", {0, 0, -10}, 2.5f, {-0.5f, 1, 3}, {1, 1, 1}},
                                           Placement{"MirroredByScale", {0, 0, -10}, 5, {0, 0, 0}, {-1.5f, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawList, ScreenToWorldOfAPressedPixelIsInsideTheDrawnObject) {
  Camera* cam = RenderScene::Camera({0.5f, 0, -10}, 4);
  // 64 pixels at 64 per unit make one world unit, which is 120 screen pixels under this camera
  // (960 / 8).
  auto red = RenderScene::Solid("red", 64, 64, kRed, 64);
  RenderScene::SpriteObject("Thing", red.get(), {-1.25f, 0.75f, 0});
  auto canvas = RenderScene::Draw();
  // Every red pixel maps back into the object's one-unit square.
  for (int y = 0; y < canvas->height(); y += 3)
    for (int x = 0; x < canvas->width(); x += 3)
      if (Near(canvas->At(x, y), kRed, 0)) {
        // Half a pixel is added to aim at the pixel's centre. Tolerance 0 above has already left
        // out blended edge pixels, so 0.01 of a unit is slack enough.
        Vector3 w = cam->ScreenToWorldPoint({x + 0.5f, Screen::height - (y + 0.5f), 0});
        ASSERT_LE(std::fabs(w.x + 1.25f), 0.5f + 0.01f) << x << "," << y;
        ASSERT_LE(std::fabs(w.y - 0.75f), 0.5f + 0.01f) << x << "," << y;
      }
}

struct Layering {
  const char* name;
  const char* what;
  int orderA, orderB;
  float zA, zB;
  bool aOnTop;
};

void PrintTo(const Layering& l, std::ostream* os) { *os << l.what; }

class SortingOrder : public ::testing::TestWithParam<Layering> {};

// A is created first (earlier in scene order), B second, at the same place.
TEST_P(SortingOrder, DecidesWhatIsOnTop) {
  const Layering& l = GetParam();
  RenderScene::Camera();
  auto red = RenderScene::Solid("red", 128, 128, kRed);
  auto blue = RenderScene::Solid("blue", 128, 128, kBlue);
  RenderScene::SpriteObject("A", red.get(), {0, 0, l.zA}, l.orderA);
  RenderScene::SpriteObject("B", blue.get(), {0, 0, l.zB}, l.orderB);
  auto canvas = RenderScene::Draw();
  // The middle of the 540x960 canvas, where both squares lie; their z does not shift them in an
  // orthographic view.
  Color32 centre = canvas->At(270, 480);
  EXPECT_TRUE(Near(centre, l.aOnTop ? kRed : kBlue)) << l.what << ": " << Str(centre);
}

// sortingOrder decides first, then the smaller z, then the later place in the scene. Only
// SceneOrder lets B win, as nothing but creation order separates the two there.
INSTANTIATE_TEST_SUITE_P(Cases, SortingOrder,
                         ::testing::Values(
                             Layering{"HigherOrderFirst", "higher order on top, created first", 2, 1, 0, 0, true},
                             Layering{"LowerOrderLast", "lower order below, created last", 1, -5, 0, 0, true},
                             Layering{"NearerOnTop", "same order: nearer (smaller z) on top", 0, 0, -1, 2, true},
                             Layering{"FartherBelow", "same order: farther below although later", 0, 0, 0, 3, true},
                             Layering{"SceneOrder", "same order and z: later in the scene on top", 0, 0, 0, 0, false},
                             Layering{"OrderBeatsZ", "order beats z", 1, 0, 5, -5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each object but Shown has a different reason to be left out. The list is inspected instead of a
// picture, since an invisible quad would leave no trace in the pixels.
TEST(DrawList, SkipsInactiveObjectsDisabledRenderersAndTransparentTints) {
  RenderScene::Camera();
  auto red = RenderScene::Solid("red", 128, 128, kRed);
  RenderScene::SpriteObject("Shown", red.get(), {-1, 0, 0});
  RenderScene::SpriteObject("Inactive", red.get(), {1, 0, 0})->sceneObject()->SetActive(false);
  RenderScene::SpriteObject("Disabled", red.get(), {0, 2, 0})->SetEnabled(false);
  RenderScene::SpriteObject("Clear", red.get(), {0, -2, 0})->color = Color{1, 1, 1, 0};
  // 40 units are 3840 pixels to the right, far beyond the 540-pixel screen.
  RenderScene::SpriteObject("Far away", red.get(), {40, 0, 0});
  Ref<SceneObject> parent = SceneObject::Create("Parent");
  SpriteRenderer* child = RenderScene::SpriteObject("Child", red.get(), {0, 0, 0});
  // The child itself stays active; it drops out because its parent is switched off.
  child->transform()->SetParent(parent->transform());
  parent->SetActive(false);

  DrawList list;
  list.Build();
  ASSERT_EQ(list.quads.size(), 1u);
  // Quads are placed by their centre: x -1 is one unit, 96 pixels, left of the middle at 270.
  EXPECT_NEAR(list.quads[0].x, 270 - 96, 0.01);
}

TEST(DrawList, FlipsTurnsAndScalesWithTheTransformChain) {
  RenderScene::Camera();
  // At 128 pixels per unit this is 1 by 0.5 units; the parent's scale makes it 2 by 1, or 192 by
  // 96 pixels.
  auto halves = RenderScene::Halves("halves", 128, 64, kRed, kBlue);
  Ref<SceneObject> parent = SceneObject::Create("Parent");
  parent->transform()->localPosition = {1, 0, 0};
  parent->transform()->localScale = {2, 2, 1};
  SpriteRenderer* r = RenderScene::SpriteObject("Halves", halves.get(), {0, 0, 0});
  r->transform()->SetParent(parent->transform(), false);
  r->transform()->localPosition = {0.5f, 0, 0};  // world x 2

  DrawList list;
  list.Build();
  ASSERT_EQ(list.quads.size(), 1u);
  // 1 + 2 * 0.5 = 2 units: the parent's scale stretches the child's offset as well. The centre is
  // at 270 + 192 = 462.
  EXPECT_NEAR(list.quads[0].x, 270 + 2 * 96, 0.01);
  EXPECT_NEAR(list.quads[0].width, 2 * 96, 0.01);
  EXPECT_NEAR(list.quads[0].height, 96, 0.01);

  auto plain = RenderScene::Draw();
  EXPECT_TRUE(Near(plain->At(462 - 40, 480), kRed));
  EXPECT_TRUE(Near(plain->At(462 + 40, 480), kBlue));

  r->flipX = true;
  auto flipped = RenderScene::Draw();
  EXPECT_TRUE(Near(flipped->At(462 - 40, 480), kBlue));
  EXPECT_TRUE(Near(flipped->At(462 + 40, 480), kRed));

  // A quarter turn counter-clockwise: the left (red) half ends up below.
  r->flipX = false;
  parent->transform()->localRotation = Quaternion::AngleAxisZ(90);
  auto turned = RenderScene::Draw();
  // The child's offset turns with the parent: world (1, 1) -> screen (366, 384).
  EXPECT_TRUE(Near(turned->At(366, 384 + 40), kRed)) << Str(turned->At(366, 424));
  EXPECT_TRUE(Near(turned->At(366, 384 - 40), kBlue)) << Str(turned->At(366, 344));
  // Turned, the sprite is 96 pixels wide, 48 to each side, so 80 to the left is background.
  // Unturned it would reach 96.
  EXPECT_TRUE(Near(turned->At(366 - 80, 384), kBlack));
}

TEST(DrawList, TintMultipliesColourAndBlendsByAlpha) {
  RenderScene::Camera({0, 0, -10}, 5, Color{0, 0, 1, 1});
  auto white = RenderScene::Solid("white", 128, 128, {255, 255, 255, 255});
  SpriteRenderer* r = RenderScene::SpriteObject("Tinted", white.get(), {0, 0, 0});
  r->color = Color{1, 0.5f, 0, 1};
  // White times the tint: 255 * 0.5 rounds to 128, and the zero blue shows that an opaque tint
  // lets none of the blue background through.
  EXPECT_TRUE(Near(RenderScene::Draw()->At(270, 480), {255, 128, 0, 255}));
  r->color = Color{1, 1, 1, 0.5f};
  Color32 half = RenderScene::Draw()->At(270, 480);
  // Half white over half blue: red and green 0.5 * 255 = 128, blue 0.5 * 255 + 0.5 * 255 = 255.
  EXPECT_TRUE(Near(half, {128, 128, 255, 255}, 4)) << Str(half);
  EXPECT_TRUE(Near(RenderScene::Draw()->At(10, 10), {0, 0, 255, 255})) << "the camera's background";
}

TEST(DrawList, ParticlesAreDrawnSizedAndFadedByAge) {
  RenderScene::Camera();
  auto white = RenderScene::Solid("dot", 32, 32, {255, 255, 255, 255});
  ParticleSystem* ps = RenderScene::StillParticles("Sparks", white.get(), {0, 1, 2}, 12);
  ps->startColor = Color{0, 1, 0, 1};
  ps->startSize = 1;
  ps->endSize = 0.5f;
  ps->startLifetime = 2;
  ps->sortingOrder = 7;
  ps->Play();

  DrawList list;
  list.Build();
  ASSERT_EQ(list.quads.size(), 12u);
  for (const DrawQuad& q : list.quads) {
    EXPECT_EQ(q.sortingOrder, 7);
    EXPECT_FLOAT_EQ(q.z, 2);
    EXPECT_NEAR(q.y, 480 - 96, 0.5);  // no speed: still at the emitter
    EXPECT_GT(q.width, 0.79f * 96);   // start sizes vary between 0.8 and 1.2
  }
  auto canvas = RenderScene::Draw();
  EXPECT_TRUE(Near(canvas->At(270, 384), kGreen, 8)) << Str(canvas->At(270, 384));

  // Lifetimes are 1.4 to 2 s: half a second in, each has lived a quarter
  // to a third of its life, so it shows 64% to 75% of its colour and has
  // shrunk by an eighth to a sixth (endSize 0.5).
  Runtime::Step(0.5f);
  // The same list is used again; still 12 quads and not 24, since Build replaces what it held.
  list.Build();
  ASSERT_EQ(list.quads.size(), 12u);
  for (const DrawQuad& q : list.quads) {
    // Lifetime 1.4 leaves 1 - 0.5 / 1.4 = 0.643 of the alpha, lifetime 2 leaves 1 - 0.5 / 2 =
    // 0.75.
    EXPECT_GT(q.tint.a, 0.64f - 0.01f);
    EXPECT_LT(q.tint.a, 0.75f + 0.01f);
    // The upper bound is the largest start size, 1.2, at the least shrinkage, 1 - 0.5 * 0.25 =
    // 0.875.
    EXPECT_LT(q.width, 1.2f * 0.875f * 96 + 0.1f);
  }
  // No Step in between: alpha is worked out from age when the list is built, so the switch acts at
  // once.
  ps->fadeOut = false;
  list.Build();
  for (const DrawQuad& q : list.quads) EXPECT_FLOAT_EQ(q.tint.a, 1);
}

TEST(DrawList, ParticlesSortAmongSprites) {
  RenderScene::Camera();
  auto red = RenderScene::Solid("red", 256, 256, kRed);
  auto green = RenderScene::Solid("green", 64, 64, {0, 255, 0, 255});
  ParticleSystem* ps = RenderScene::StillParticles("Sparks", green.get(), {0, 0, 0}, 1);
  ps->sortingOrder = 5;
  ps->Play();
  // Created after Sparks, so order 4 below 5 is what puts it behind, not its place in the scene.
  SpriteRenderer* r = RenderScene::SpriteObject("Card", red.get(), {0, 0, 0}, 4);
  EXPECT_TRUE(Near(RenderScene::Draw()->At(270, 480), kGreen, 8));
  r->sortingOrder = 6;
  EXPECT_TRUE(Near(RenderScene::Draw()->At(270, 480), kRed));
}

TEST(DrawList, LabelsAreDrawnOverTheSceneAtTheirRect) {
  RenderScene::Camera();
  auto red = RenderScene::Solid("red", 1280, 1280, kRed);  // covers the screen
  RenderScene::SpriteObject("Card", red.get(), {0, 0, 0}, 100);
  GUI::BeginFrame();
  // textColor is left at its default for the first label; the search for white below relies on
  // that.
  GUIStyle style;
  style.fontSize = 30;
  GUI::Label(Rect{0, 0, 100, 100}, "FPS: 60", style);
  style.fontSize = 60;
  style.textColor = Color{0, 0, 0, 1};
  GUI::Label(Rect{100, 500, 300, 100}, "FPS: 60", style);

  DrawList list;
  list.Build();
  ASSERT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.texts[0].text, "FPS: 60");
  // Still 30 although the style was set to 60 afterwards: a label keeps the size it was given.
  EXPECT_EQ(list.texts[0].fontSize, 30);

  auto canvas = RenderScene::Draw();
  RenderScene::Box white = RenderScene::Find(*canvas, {255, 255, 255, 255}, 60);
  ASSERT_GT(white.width(), 0) << "no text drawn";
  EXPECT_GE(white.x0, 0);
  EXPECT_LT(white.x1, 130);  // "FPS: 60" at 30 px is about 100 px wide
  EXPECT_GT(white.x1, 60);
  EXPECT_LT(white.y1, 40);
  EXPECT_GT(white.height(), 15);

  // The red card covers the whole screen, so the camera's black background cannot be mistaken for
  // letters.
  RenderScene::Box black = RenderScene::Find(*canvas, kBlack, 60);
  ASSERT_GT(black.width(), 0);
  EXPECT_GE(black.x0, 100);
  EXPECT_GE(black.y0, 500);
  EXPECT_NEAR(black.width(), 2 * white.width(), 12) << "twice the size, twice as wide";
}

TEST(DrawList, NothingButTheBackgroundWithoutAnythingToDraw) {
  // No camera is created here, so both building and drawing have to cope without one.
  DrawList list;
  list.Build();
  EXPECT_TRUE(list.quads.empty());
  auto canvas = RenderScene::Draw();
  EXPECT_TRUE(Near(canvas->At(270, 480), kBlack));
}

TEST(DrawList, ASpriteThatCannotBeDecodedDrawsNothingAndNamesItsFile) {
  Assets::Root() = SLIME_FIXTURE_DIR "/render/assets";
  RenderScene::Camera();
  auto brokenLoaded = Assets::Load<Sprite>("sprites/broken.png");
  ASSERT_TRUE(Succeeds(brokenLoaded));  // the header is fine; the pixels are not
  Sprite* broken = std::move(*brokenLoaded);
  auto redLoaded = Assets::Load<Sprite>("sprites/red.png");
  ASSERT_TRUE(Succeeds(redLoaded));
  Sprite* red = std::move(*redLoaded);
  // Broken alone stands at the centre, with Red 192 pixels to the right, so a black centre means
  // that Broken drew nothing.
  RenderScene::SpriteObject("Broken", broken, {0, 0, 0}, 5);
  RenderScene::SpriteObject("Red", red, {2, 0, 0});
  LogCapture log;
  auto first = RenderScene::Draw();
  auto second = RenderScene::Draw();
  // Each Draw makes its own canvas, yet the message comes once, not once per frame.
  EXPECT_EQ(log.Count("sprites/broken.png: cannot decode the image"), 1);
  EXPECT_TRUE(Near(second->At(270, 480), kBlack));
  EXPECT_GT(RenderScene::Find(*second, {220, 30, 40, 255}).width(), 0) << "the good sprite is still drawn";
}

}  // namespace
