// The scene controller: the tutorial hint's three states (armed, shown,
// suppressed), the cached main camera, and the click-only button action.

#include <gtest/gtest.h>

#include "gameplay/SlimeWorld.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneManager.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

// Reads the parameter itself, so a show or hide is seen at once; the hint objects follow only when
// a frame runs.
bool ShowParam() { return SlimeWorld::gs()->tutorial->GetBool("Show"); }
int IdParam() { return SlimeWorld::gs()->tutorial->GetInteger("Id"); }

TEST(GameStateHint, AHiddenHintStaysHiddenUntilTheNextStepArmsItAgain) {
  SlimeWorld w;
  w.Quiet();
  GameState* gs = w.gs();
  ASSERT_FALSE(gs->isTutorialSkipped) << "a fresh scene starts armed";

  gs->ShowTutorial(2);
  EXPECT_TRUE(ShowParam());
  EXPECT_EQ(IdParam(), 2);

  gs->HideTutorial();
  EXPECT_TRUE(gs->isTutorialSkipped);
  EXPECT_FALSE(ShowParam());

  // Marked after the hide, whose own write of Show would otherwise be counted against the
  // suppressed show.
  size_t mark = w.trace.Mark();
  gs->ShowTutorial(3);
  EXPECT_FALSE(ShowParam());
  EXPECT_EQ(IdParam(), 2) << "a suppressed show leaves the id alone";
  EXPECT_TRUE(w.trace.Of("param", "Tutorial", mark).empty()) << "a suppressed show touches no parameter";

  // NextStep both clears the suppression and sets the trigger; no frame runs before the check, so
  // nothing has used the trigger up.
  gs->cup->NextStep();
  EXPECT_FALSE(gs->isTutorialSkipped) << "a step arms the hint again";
  EXPECT_TRUE(gs->cup->Animator()->GetTrigger("Next"));
  gs->ShowTutorial(3);
  EXPECT_TRUE(ShowParam());
  EXPECT_EQ(IdParam(), 3);
}

TEST(GameStateHint, ASecondShowTakesTheNewIdAndTheOverlayFollows) {
  SlimeWorld w;
  w.Quiet();
  w.gs()->ShowTutorial(2);
  w.gs()->ShowTutorial(5);
  EXPECT_TRUE(ShowParam());
  EXPECT_EQ(IdParam(), 5);
  w.Frame();
  EXPECT_TRUE(w.Active("HintColorSpoon"));
  EXPECT_FALSE(w.Active("HintBorax"));
}

TEST(GameStateHint, HidingAHiddenHintSetsShowAgainAndSuppresses) {
  SlimeWorld w;
  w.Quiet();
  ASSERT_FALSE(ShowParam());
  // The trace takes a write even when the value stays false, which is how the test sees that
  // hiding does not return early on a hidden hint.
  size_t mark = w.trace.Mark();
  w.gs()->HideTutorial();
  auto shows = w.trace.Params("Tutorial", "Show", mark);
  ASSERT_EQ(shows.size(), 1u) << "Show is written false again";
  EXPECT_EQ(shows[0]["value"], false);
  EXPECT_TRUE(w.gs()->isTutorialSkipped);
  w.gs()->ShowTutorial(1);
  EXPECT_FALSE(ShowParam());
}

// Each tool's hint id shows that tool's own hint in the authored overlay,
// and hiding removes it.
TEST(GameStateHint, EveryToolsHintIdShowsItsOwnHint) {
  struct Case {
    const char* tool;
    const char* hint;
  };
  const Case cases[] = {{"Water", "HintWater"},           {"Borax", "HintBorax"},
                        {"Spoon", "HintSpoon"},           {"ColorBottle", "HintColorBottle"},
                        {"ColorSpoon", "HintColorSpoon"}, {"ColorBottleRainBow", "HintColorBottleRainBow"},
                        {"Dragger", "HintDragger"}};
  const Names hints = {"HintWater",       "HintBorax",      "HintSpoon",
                       "HintColorBottle", "HintColorSpoon", "HintColorBottleRainBow",
                       "HintDragger"};
  SlimeWorld w;
  w.Quiet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // The id comes from the authored tool, not from the table. Dragger keeps it in its own class;
    // the other six are reached through Draggable.
    int id =
        std::string(c.tool) == "Dragger" ? w.Get<Dragger>(c.tool)->tutorialId : w.Get<Draggable>(c.tool)->tutorialId;
    w.gs()->ShowTutorial(id);
    w.Frame();
    // Checks all seven hints, so a second one showing beside the right one fails too.
    for (const std::string& h : hints) EXPECT_EQ(w.Active(h), h == c.hint) << h;
    w.gs()->HideTutorial();
    w.Frame();
    for (const std::string& h : hints) EXPECT_FALSE(w.Active(h)) << h;
    // The hide above suppresses later shows, so without this step the second case would show
    // nothing.
    w.gs()->cup->NextStep();
  }
}

TEST(GameStateCamera, IsFetchedOnceAndThenServedFromTheCache) {
  SlimeWorld w;
  // The counter is static and not reset here, so the checks compare with its value on entry.
  int before = Camera::lookups;
  Camera* first = w.gs()->Camera();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sceneObject()->name, "Main Camera");
  EXPECT_EQ(w.gs()->Camera(), first);
  EXPECT_EQ(Camera::lookups, before + 1);
}

TEST(GameStateCamera, WithoutAMainCameraItIsNothingAndIsSearchedAgain) {
  SlimeWorld w;
  w.Obj("Main Camera")->SetActive(false);
  int before = Camera::lookups;
  EXPECT_EQ(w.gs()->Camera(), nullptr);
  EXPECT_EQ(w.gs()->Camera(), nullptr);
  // A failed search is not cached: two calls cost two lookups. Once the camera is active, the next
  // call finds it and the one after is served from the cache, which makes three.
  EXPECT_EQ(Camera::lookups, before + 2);
  w.Obj("Main Camera")->SetActive(true);
  EXPECT_NE(w.gs()->Camera(), nullptr);
  EXPECT_NE(w.gs()->Camera(), nullptr);
  EXPECT_EQ(Camera::lookups, before + 3);
}

TEST(GameStateButtons, BtnAudioOnlyClicks) {
  SlimeWorld w;
  // One frame first, so that events from the scene's start fall before the mark.
  w.Frame();
  size_t mark = w.trace.Mark();
  w.gs()->BtnAudio();
  auto sounds = w.trace.Of("sound", "", mark);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "Btn");
  EXPECT_EQ(sounds[0]["mode"], "once");
  EXPECT_EQ(sounds[0]["object"], "SoundEffect") << "key sounds go through the audio manager, not soundFx";
  EXPECT_FALSE(SceneManager::HasPendingLoad());
  // Mark is the length of the trace, so this allows exactly one event, the click.
  EXPECT_EQ(w.trace.Mark(), mark + 1) << "nothing else happens";
}

}  // namespace
