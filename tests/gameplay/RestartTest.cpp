// The restart button: a click sound, then scene 0 loaded again after the
// frame. The settings assets, the managers kept across loads and the
// stretcher's next-picture index survive; the scene's objects, the hint's
// state and the chain start afresh.

#include <gtest/gtest.h>

#include "framework/Audio.h"
#include "framework/Pool.h"
#include "gameplay/SlimeWorld.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SpriteRenderer.h"

using namespace Engine;
using namespace SlimeTest;

namespace {

int CountNamed(const std::string& name) {
  int n = 0;
  for (auto& o : Scene::Current().objects()) n += (o->name == name && !o->destroyRequested());
  return n;
}

int CountLogged(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (auto& t : log.Texts()) n += Log::StripMarkup(t) == text;
  return n;
}

TEST(Restart, TheButtonClicksThenTheSceneIsLoadedAgainAfterTheFrame) {
  LogCapture log;
  SlimeWorld w;
  w.Frames(10);
  Ref<GameState> old = GameState::instance;
  Vesk::Audio* audio = Vesk::Audio::instance();
  Ref<Vesk::AudioInitiator> audioInitiator = Vesk::AudioInitiator::instance;
  Ref<Vesk::PoolInitiator> poolInitiator = Vesk::PoolInitiator::instance;
  Ref<AudioSource> soundEffect = Vesk::Audio::soundEffect;
  ASSERT_TRUE(audioInitiator && poolInitiator && soundEffect);
  old->HideTutorial();

  w.Show("Restart");
  w.PressAt(w.Pos("Restart"));
  w.Frame();
  size_t mark = w.trace.Mark();
  w.Release();
  w.Frame();  // the click
  EXPECT_EQ(w.trace.Sounds(mark), (Names{"Btn"}));
  EXPECT_TRUE(SceneManager::HasPendingLoad());
  EXPECT_TRUE(old) << "the rest of the frame still runs in this scene";
  EXPECT_EQ(GameState::instance.Get(), old.Get());
  EXPECT_FALSE(w.trace.Has("scene", "", mark));

  w.Frame();
  auto loads = w.trace.Of("scene", "", mark);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]["index"], 0);
  EXPECT_FALSE(old) << "the old scene is gone";
  ASSERT_TRUE(GameState::instance);
  EXPECT_NE(GameState::instance.Get(), old.Get());
  EXPECT_FALSE(w.gs()->isTutorialSkipped) << "the hint is armed again";
  EXPECT_TRUE(w.Active("Cup"));
  EXPECT_FALSE(w.Active("Water"));
  EXPECT_FALSE(w.Active("Restart"));

  // Kept: settings assets (initialized once), the managers and their sound source.
  EXPECT_EQ(Vesk::Audio::instance(), audio);
  EXPECT_TRUE(Vesk::Audio::IsInitialized);
  EXPECT_TRUE(Vesk::Pool::IsInitialized);
  EXPECT_EQ(CountLogged(log, "Audio Initialized"), 1);
  EXPECT_EQ(CountLogged(log, "Pool Initialized"), 1);
  EXPECT_TRUE(audioInitiator);
  EXPECT_EQ(Vesk::AudioInitiator::instance.Get(), audioInitiator.Get());
  EXPECT_EQ(Vesk::PoolInitiator::instance.Get(), poolInitiator.Get());
  EXPECT_EQ(CountNamed("AudioInitiator"), 1) << "the new scene's copy removed itself";
  EXPECT_EQ(CountNamed("PoolInitiator"), 1);
  EXPECT_TRUE(soundEffect);

  // The chain starts from its first step again.
  size_t again = w.trace.Mark();
  ASSERT_GT(w.FramesUntil([] { return SlimeWorld::Active("Water"); }, 60), 0);
  EXPECT_EQ(w.trace.StepMethods(again), (Names{"Cup.ShowWaterCup"}));
  for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// The scene's objects refer to each other (the controller to the restart
// button and back, the bowls to their own parts); a reload must still free
// the old scene, or every game leaves one behind.
TEST(Restart, EachReloadFreesThePreviousScene) {
  SlimeWorld w;
  std::vector<size_t> left;
  for (int game = 0; game < 4; ++game) {
    ASSERT_GT(w.FramesUntil(w.StepReached("ShowWaterCup"), 60), 0);
    w.gs()->Camera();  // the caches the tools fill
    w.gs()->cup->Collider2D();
    w.gs()->Restart();
    w.Frames(3);
    left.push_back(Scene::Current().graveyardSize());
  }
  EXPECT_EQ(left, (std::vector<size_t>{0, 0, 0, 0}));
}

// Finishes the stretch at once and waits for the result; the picture shown.
std::string FinishStretch(SlimeWorld& w) {
  w.Quiet();
  w.Show("Dragger");
  w.Get<Dragger>("Dragger")->currentProgress = 100;
  EXPECT_GT(w.FramesUntil([] { return SlimeWorld::Active("Restart"); }, 120), 0);
  return w.Get<SpriteRenderer>("SlimeResult")->sprite->name;
}

TEST(Restart, TheNextPictureIndexSurvivesAndTheStretcherStartsAfresh) {
  SlimeWorld w;
  EXPECT_EQ(FinishStretch(w), "slime_result_0");
  ASSERT_EQ(Dragger::NextSlimeIndex(), 1);

  w.gs()->Restart();
  w.Frame();
  Dragger* fresh = w.Get<Dragger>("Dragger");
  EXPECT_EQ(fresh->currentProgress, 0.0f);
  EXPECT_FALSE(w.Active("Dragger"));
  EXPECT_FALSE(w.Active("SlimeResult"));
  EXPECT_EQ(w.Get<SpriteRenderer>("SlimeResult")->sprite->name, "slime_result_0") << "as authored";
  EXPECT_EQ(Dragger::NextSlimeIndex(), 1);

  EXPECT_EQ(FinishStretch(w), "slime_result_1");
  EXPECT_EQ(Dragger::NextSlimeIndex(), 2);
}

}  // namespace
