// The audio manager: AudioInitiator builds the two kept sources once, Play
// finds the first row whose key matches the sound's name exactly, one-shots
// overlap, and a looping clip is replaced or cleared by later plays.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFixture.h"
#include "framework/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "support/Succeeds.h"

using namespace Engine;
using Vesk::Audio;
using Vesk::AudioList;

namespace {

// Loads scene 1 of the fixture assets so that its initiator builds the two sources, then plays
// sounds by AudioList value and reads the outcome back from the sources' voices, clip and loop
// fields and from the captured log. Tests step time with EngineFixture::Frames, so voice positions
// and clip endings follow from the number and length of the frames. The two FrameworkAudioSetup
// tests at the end load no scene: one plays with no source present, the other calls Audio::Init
// directly.
const std::string kInitLine = "<color=#0000ffff>Audio Initialized</color>";

// A failed load records a test failure and gives null instead of stopping, so the caller's
// comparison still runs. Clips are compared by address, which needs repeated loads of one path to
// return the same object.
AudioClip* Clip(const std::string& path) {
  Result<AudioClip*> c = Assets::Load<AudioClip>(path);
  EXPECT_TRUE(Succeeds(c));
  return c.value_or(nullptr);
}

// Lists the clips in voice order as raw pointers, so one vector comparison covers identity, order
// and count.
std::vector<const AudioClip*> Playing() {
  std::vector<const AudioClip*> out;
  for (auto& v : Audio::soundEffect->voices()) out.push_back(v.clip.Get());
  return out;
}

class FrameworkAudio : public testing::Test {
protected:
  void SetUp() override {
    EngineFixture::UseFixtureAssets();
    ASSERT_TRUE(Succeeds(SceneManager::LoadNow(1)));
    ASSERT_TRUE(Audio::soundEffect);
    ASSERT_TRUE(Audio::backgroundMusic);
  }
  // Built with the fixture object, before SetUp runs, so it also holds the lines logged by the
  // first scene load.
  LogCapture log;
};

TEST_F(FrameworkAudio, InitializationMakesTwoKeptSourcesWithTheDefaultNames) {
  EXPECT_TRUE(Audio::IsInitialized);
  Ref<SceneObject> fx = SceneObject::Find("SoundEffect");
  Ref<SceneObject> music = SceneObject::Find("BackgroundMusic");
  ASSERT_FALSE(fx.IsNull());
  ASSERT_FALSE(music.IsNull());
  EXPECT_EQ(Audio::soundEffect->sceneObject(), fx.Get());
  EXPECT_EQ(Audio::backgroundMusic->sceneObject(), music.Get());
  EXPECT_TRUE(fx->keepAcrossLoads());
  EXPECT_TRUE(music->keepAcrossLoads());
  EXPECT_TRUE(Vesk::AudioInitiator::instance);
  EXPECT_TRUE(Vesk::AudioInitiator::instance->sceneObject()->keepAcrossLoads());
}

TEST_F(FrameworkAudio, LoadingTheSceneAgainKeepsTheFirstInitiatorAndOneSourceOfEach) {
  Ref<Vesk::AudioInitiator> first = Vesk::AudioInitiator::instance;
  Ref<AudioSource> fx = Audio::soundEffect, music = Audio::backgroundMusic;
  EngineFixture::Frames(1);
  // Drops the line from the first load, so the count of 0 below speaks for the reload alone.
  log.Clear();
  SceneManager::LoadScene(1);
  EngineFixture::Frames(1);

  EXPECT_EQ(Vesk::AudioInitiator::instance.Get(), first.Get());
  EXPECT_TRUE(first);
  int initiators = 0;
  for (auto& o : Scene::Current().objects()) initiators += (o->name == "AudioInitiator");
  EXPECT_EQ(initiators, 1) << "the second copy's object is gone";
  EXPECT_EQ(EngineFixture::CountNamed("SoundEffect"), 1);
  EXPECT_EQ(EngineFixture::CountNamed("BackgroundMusic"), 1);
  EXPECT_EQ(Audio::soundEffect.Get(), fx.Get());
  EXPECT_EQ(Audio::backgroundMusic.Get(), music.Get());
  EXPECT_EQ(log.Count(kInitLine), 0) << "initialized once per process";
  EXPECT_EQ(EngineFixture::CountNamed("Floor"), 1) << "the rest of the scene is fresh";
}

TEST_F(FrameworkAudio, TheInitializationLineIsLoggedOnceAcrossLoads) {
  EXPECT_EQ(log.Count(kInitLine), 1);
  SceneManager::LoadScene(1);
  EngineFixture::Frames(1);
  SceneManager::LoadScene(1);
  EngineFixture::Frames(1);
  EXPECT_EQ(log.Count(kInitLine), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(EngineFixture::CountNamed("SoundEffect"), 1);
}

TEST_F(FrameworkAudio, TheFirstMatchingRowPlaysAndKeysAreCaseSensitive) {
  log.Clear();
  Audio::Play(AudioList::Success, false);
  EXPECT_EQ(Playing(), (std::vector<const AudioClip*>{Clip("sounds/success_a.wav")}));
  // One-shots pile up as voices, so the source is stopped before the next clip is checked on its
  // own.
  Audio::soundEffect->Stop();

  Audio::Play(AudioList::Btn, false);  // the lower-case "btn" row comes first but does not match
  EXPECT_EQ(Playing(), (std::vector<const AudioClip*>{Clip("sounds/click.wav")}));
  Audio::soundEffect->Stop();

  Audio::Play(AudioList::Spoon, false);     // only "spoon" in the table
  Audio::Play(AudioList::AddWater, false);  // not in the table at all
  EXPECT_FALSE(Audio::soundEffect->isPlaying());
  EXPECT_TRUE(log.Lines().empty()) << "a missing key plays nothing and says nothing";
}

TEST_F(FrameworkAudio, OneShotsSoundOverEachOther) {
  Audio::Play(AudioList::Success, false);
  EngineFixture::Frames(1, 0.05f);
  Audio::Play(AudioList::Success, false);
  ASSERT_EQ(Audio::soundEffect->voices().size(), 2u);
  EXPECT_NEAR(Audio::soundEffect->voices()[0].position, 0.05, 1e-6);
  EXPECT_EQ(Audio::soundEffect->voices()[1].position, 0);
  // A one-shot leaves the source's own clip and loop fields unset, unlike a looping play, which
  // sets both.
  EXPECT_FALSE(Audio::soundEffect->loop);
  EXPECT_TRUE(Audio::soundEffect->clip.IsNull());
  // success_a lasts 0.2 s: the first ends first, then the second.
  EngineFixture::Frames(3, 0.05f);
  // The first voice has reached 0.05 + 3 × 0.05 = 0.2 s and is gone, while the second stands at
  // 0.15 s; one more frame ends it too.
  EXPECT_EQ(Audio::soundEffect->voices().size(), 1u);
  EngineFixture::Frames(1, 0.05f);
  EXPECT_FALSE(Audio::soundEffect->isPlaying());
}

TEST_F(FrameworkAudio, ALoopReplacesTheClipAndALaterOneShotClearsIt) {
  AudioSource* fx = Audio::soundEffect.Get();
  Audio::Play(AudioList::Success, true);
  EngineFixture::Frames(1, 0.05f);
  Audio::Play(AudioList::Win, true);
  EXPECT_EQ(fx->clip.Get(), Clip("sounds/win.wav"));
  EXPECT_TRUE(fx->loop);
  // Exactly one voice: the new loop took the place of the first rather than joining it.
  EXPECT_EQ(Playing(), (std::vector<const AudioClip*>{Clip("sounds/win.wav")}));
  EngineFixture::Frames(30, 0.05f);  // 1.5 s of a 0.5 s clip: still looping
  EXPECT_EQ(Playing(), (std::vector<const AudioClip*>{Clip("sounds/win.wav")}));

  Audio::Play(AudioList::Btn, false);
  EXPECT_TRUE(fx->clip.IsNull());
  EXPECT_FALSE(fx->loop);
  // The fields change at once, but the voices are read only after a frame has run. The click must
  // still sound at 0.05 s and be over by 0.15 s, which bounds the length of the fixture clip.
  EngineFixture::Frames(1, 0.05f);
  EXPECT_EQ(Playing(), (std::vector<const AudioClip*>{Clip("sounds/click.wav")})) << "the loop is over";
  EngineFixture::Frames(2, 0.05f);
  EXPECT_FALSE(fx->isPlaying()) << "the click played once";
}

TEST(FrameworkAudioSetup, PlayBeforeAnyInitiatorLogsAndPlaysNothing) {
  EngineFixture::UseFixtureAssets();
  LogCapture log;
  Audio::Play(AudioList::Btn, false);
  EXPECT_TRUE(Audio::soundEffect.IsNull());
  EXPECT_EQ(log.Lines().size(), 1u);
  EngineFixture::Frames(1);
}

TEST(FrameworkAudioSetup, TemplatesGiveTheSourcesTheirSettings) {
  EngineFixture::UseFixtureAssets("speakers");
  // No scene is loaded here, so the sources come from this direct call and not from an initiator
  // in a scene.
  Audio::Init();
  ASSERT_TRUE(Audio::soundEffect);
  ASSERT_TRUE(Audio::backgroundMusic);
  EXPECT_EQ(Audio::soundEffect->sceneObject()->name, "FxSpeaker");
  EXPECT_FLOAT_EQ(Audio::soundEffect->volume, 0.5f);
  EXPECT_EQ(Audio::backgroundMusic->sceneObject()->name, "MusicSpeaker");
  EXPECT_TRUE(Audio::backgroundMusic->loop);
  EXPECT_TRUE(Audio::soundEffect->sceneObject()->keepAcrossLoads());
  EXPECT_TRUE(Audio::backgroundMusic->sceneObject()->keepAcrossLoads());
  // With a template present its object carries the source, so none with the default name is made.
  EXPECT_TRUE(SceneObject::Find("SoundEffect").IsNull());
}

}  // namespace
