// The two bowls and the step chain their animations drive, in the real
// scene: the first bowl announces the water cup on its own, every reveal
// schedules a hint that any pick-up suppresses until the next step, the
// bowls accept pours only in their pouring steps, and each swap of stage
// follows its timeline (success sound, then flash and the old stage gone,
// then the new stage, then its hint).

#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "gameplay/SlimeWorld.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ParticleSystem.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

uint64_t FrameOf(const Json& j) { return j["frame"].get<uint64_t>(); }

// Frame numbers of the hint's Show=true writes from `mark` on.
std::vector<uint64_t> HintShows(const TraceLog& t, size_t mark) {
  std::vector<uint64_t> out;
  for (auto& j : t.Params("Tutorial", "Show", mark))
    if (j["value"] == true) out.push_back(FrameOf(j));
  return out;
}

TEST(CupChain, TheFirstBowlAnnouncesTheWaterCupBeforeAnyPourAndHintsAtIt) {
  SlimeWorld w;
  ASSERT_GT(w.FramesUntil(w.StepReached("ShowWaterCup"), 60), 0);
  EXPECT_EQ(w.trace.StepMethods(), (Names{"Cup.ShowWaterCup"}));
  EXPECT_EQ(w.trace.Params("Cup", "Next").size(), 1u) << "ShowWaterCup fires Next itself";
  EXPECT_FALSE(w.Active("Water")) << "revealed after a 0-second wait: the next frame";
  const uint64_t event = Time::frameCount;
  w.Frame();
  EXPECT_EQ(w.AnimatorOf("Cup")->currentStateName(0), "WaitWater") << "advanced before any pour";
  EXPECT_TRUE(w.Active("Water"));

  // Nobody acts: the hint shows tutorialDelay (2 s) after the reveal.
  w.Frames(125);
  auto shows = HintShows(w.trace, 0);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0], event + 1 + 120);
  EXPECT_EQ(w.gs()->tutorial->GetInteger("Id"), w.Get<WaterCup>("Water")->tutorialId);
  EXPECT_TRUE(w.Active("HintWater"));
  EXPECT_TRUE(w.trace.StepMethods().size() == 1) << "no further step without the player";
}

TEST(CupChain, APickUpBeforeTheDelaySuppressesTheHintUntilTheNextStep) {
  SlimeWorld w;
  ASSERT_GT(w.FramesUntil([] { return SlimeWorld::Active("Water"); }, 60), 0);
  w.Frames(60);
  Vector3 home = w.Pos("Water");
  w.PressAt(home);  // a touch that goes nowhere: picked up and put back
  w.Frame();
  w.Release();
  w.Frame();
  w.Frames(120);
  EXPECT_TRUE(HintShows(w.trace, 0).empty()) << "the water cup's hint never shows";

  // The pour's NextStep arms the hint again: the borax's hint shows.
  w.Drag(home, w.BowlPoint(), 20);
  size_t mark = w.trace.Mark();
  ASSERT_GT(w.FramesUntil([] { return SlimeWorld::Active("Borax"); }, 400), 0);
  const uint64_t revealed = Time::frameCount;
  w.Frames(125);
  auto shows = HintShows(w.trace, mark);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0], revealed + 120);
  EXPECT_EQ(w.gs()->tutorial->GetInteger("Id"), w.Get<WaterCup>("Borax")->tutorialId);
  EXPECT_TRUE(w.Active("HintBorax"));
}

// After each step method, with autoplay playing one game: which bowl
// accepts pours (its collider), and the colouring spoon's time around the
// brass's ResetSpoon.
TEST(CupChain, TheBowlsAcceptPoursOnlyInTheirPouringSteps) {
  struct Expect {
    const char* method;
    bool cupAccepts, brassAccepts;
  };
  const Expect chain[] = {{"Cup.ShowWaterCup", true, false},
                          {"Cup.ShowBorax", true, false},
                          {"Cup.ShowSpon", false, false},
                          {"Cup.ShowBrass", false, false},
                          {"Brass.ShowColorBottle", false, true},
                          {"Brass.ShowColorSpoon", false, false},
                          {"Brass.DisposeSpoon", false, true},
                          {"Brass.ResetSpoon", false, true},
                          {"Brass.ShowColorRainBowSpoon", false, false},
                          {"Brass.ShowSlime", false, false}};
  SlimeWorld w;
  App::Autoplay player(1);
  auto accepts = [](const char* bowl) {
    Collider2D* c = SlimeWorld::ColliderOf(bowl);
    return c->enabled() && c->sceneObject()->activeInHierarchy();
  };
  Names seen;
  std::vector<std::pair<bool, bool>> accepted;
  std::vector<float> spoonTime;
  ColorSpoon* colorSpoon = w.Get<ColorSpoon>("ColorSpoon");
  w.DriveUntil([&] { player.Tick(); },
               [&] {
                 Names now = w.trace.StepMethods();
                 for (size_t i = seen.size(); i < now.size(); ++i) {
                   seen.push_back(now[i]);
                   accepted.push_back({accepts("Cup"), accepts("Brass")});
                   spoonTime.push_back(colorSpoon->mixedTime);
                 }
                 return w.Active("SlimeResult");
               },
               4000);
  ASSERT_EQ(seen.size(), std::size(chain));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(chain[i].method);
    EXPECT_EQ(seen[i], chain[i].method);
    EXPECT_EQ(accepted[i].first, chain[i].cupAccepts);
    EXPECT_EQ(accepted[i].second, chain[i].brassAccepts);
  }
  EXPECT_EQ(spoonTime[6], colorSpoon->mixRequirement) << "first stirring done at DisposeSpoon";
  EXPECT_EQ(spoonTime[7], 0.0f) << "ResetSpoon, before the second stirring";
  EXPECT_FALSE(w.Active("Cup"));
  EXPECT_FALSE(w.Active("Brass"));
  // Each reveal happened once per use and every tool is gone again.
  for (const char* tool : {"Water", "Borax", "Spoon", "ColorBottle", "ColorBottleRainBow", "ColorSpoon", "Dragger"})
    EXPECT_FALSE(w.Active(tool)) << tool;
  EXPECT_EQ(w.trace.Of("activate", "ColorSpoon").size(), 2u);
}

// Both swaps of stage, from the step method's frame F (t = 0.5 s, 30
// frames): success sound at F, the flash and the old stage gone at F+30,
// the new stage at F+60, its hint at F+60 + tutorialDelay when nobody acts.
TEST(CupChain, EachSwapOfStageFollowsItsTimeline) {
  struct Case {
    const char* step;
    const char* oldStage;
    const char* newStage;
    const char* hintOf;
  };
  const Case cases[] = {{"ShowBrass", "Cup", "Brass", "ColorBottle"}, {"ShowSlime", "Brass", "Dragger", "Dragger"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SlimeWorld w;
    App::Autoplay player(1);
    ASSERT_GT(w.DriveUntil([&] { player.Tick(); }, w.StepReached(c.step), 4000), 0);
    const uint64_t F = Time::frameCount;
    size_t mark = w.trace.Mark();
    Names soundsAtF;
    for (auto& j : w.trace.Of("sound"))
      if (FrameOf(j) == F) soundsAtF.push_back(j["clip"].get<std::string>());
    EXPECT_EQ(soundsAtF, (Names{"Success"}));
    if (std::string(c.step) == "ShowSlime") {
      EXPECT_TRUE(w.Get<ColorSpoon>("ColorSpoon")->victoryFx->isPlaying());
    }

    w.Release();  // the player's hand leaves the screen
    w.Frames(200);
    auto at = [&](const char* event, const char* object) {
      auto e = w.trace.Of(event, object, mark);
      return e.empty() ? uint64_t(0) : FrameOf(e.front());
    };
    EXPECT_EQ(at("activate", "Flash"), F + 30);
    EXPECT_EQ(at("deactivate", c.oldStage), F + 30);
    EXPECT_EQ(at("activate", c.newStage), F + 60) << "revealed by GameState after the old stage is gone";
    auto shows = HintShows(w.trace, mark);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0], F + 60 + 120);
    int id = std::string(c.hintOf) == "Dragger" ? w.Get<Dragger>("Dragger")->tutorialId
                                                : w.Get<WaterCup>(c.hintOf)->tutorialId;
    EXPECT_EQ(w.gs()->tutorial->GetInteger("Id"), id);
    if (std::string(c.newStage) == "Brass") {
      EXPECT_EQ(at("activate", "Bg"), F + 60) << "the brass's background comes with it";
      auto shown = w.trace.Of("animation-event", "Brass", mark);
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown[0]["method"], "ShowColorBottle");
      EXPECT_EQ(at("activate", "ColorBottle"), FrameOf(shown[0])) << "the colour bottle shows at once";
    }
  }
}

TEST(CupSignals, HoverFollowsWaterCupDragAndShowsTheGlow) {
  SlimeWorld w;
  Cup* cup = w.gs()->cup.Get();
  cup->WaterCupDrag(true);
  w.Frame();
  EXPECT_TRUE(cup->Animator()->GetBool("Hover"));
  EXPECT_TRUE(w.Active("HoverGlow"));
  cup->WaterCupDrag(false);
  w.Frame();
  EXPECT_FALSE(cup->Animator()->GetBool("Hover"));
  EXPECT_FALSE(w.Active("HoverGlow"));
  EXPECT_EQ(cup->Collider2D(), w.ColliderOf("Cup"));
  EXPECT_EQ(cup->Animator(), w.AnimatorOf("Cup"));
}

}  // namespace
