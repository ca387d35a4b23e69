// Particle effects and audio sources, both advanced in game time: a finished
// effect with the Disable stop action deactivates its object; a one-shot
// stops playing once its clip has played out.

#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineFixture.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/ParticleSystem.h"

using namespace Engine;

namespace {

// Steps game time by hand and checks when particle effects and sounds end. MakeEffect builds an
// effect that emits for 0.3 s at 40 a second and whose particles live 0.2 s, so it is over after
// about 0.5 s; it hands the object back through o, and the caller still has to call Play. The
// audio tests share a speaker and two clips from EngineAudio and read the source's voices, a list
// that a clip leaves once it has played to its end.
ParticleSystem* MakeEffect(Ref<SceneObject>& o, StopAction action) {
  o = SceneObject::Create("Fx");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->duration = 0.3f;
  ps->emissionRate = 40;
  ps->startLifetime = 0.2f;
  ps->stopAction = action;
  return ps;
}

TEST(EngineParticles, AFinishedEffectWithTheDisableStopActionDeactivatesItsObject) {
  Ref<SceneObject> o;
  ParticleSystem* ps = MakeEffect(o, StopAction::Disable);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EngineFixture::Frames(6, 0.05f);  // 0.3 s: emission just over, particles alive
  EXPECT_TRUE(o->activeSelf());
  EXPECT_FALSE(ps->particles().empty());
  EngineFixture::Frames(6, 0.05f);  // every particle has outlived its 0.2 s
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->particles().empty());
}

TEST(EngineParticles, WithoutAStopActionTheObjectStaysActive) {
  Ref<SceneObject> o;
  ParticleSystem* ps = MakeEffect(o, StopAction::None);
  ps->Play();
  // 1 s is twice what the effect needs to run out.
  EngineFixture::Frames(20, 0.05f);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_TRUE(ps->isStopped());
}

TEST(EngineParticles, ALoopingEffectNeverStopsByItself) {
  Ref<SceneObject> o;
  // With Disable set, a stop would show as an inactive object; the 40 frames below make 2 s, more
  // than six durations of 0.3 s.
  ParticleSystem* ps = MakeEffect(o, StopAction::Disable);
  ps->looping = true;
  ps->Play();
  EngineFixture::Frames(40, 0.05f);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_TRUE(ps->isPlaying());
  ps->Pause();
  size_t n = ps->particles().size();
  EngineFixture::Frames(10, 0.05f);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_EQ(ps->particles().size(), n) << "a paused effect holds still";
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
}

class EngineAudio : public testing::Test {
protected:
  void SetUp() override {
    beep = AudioClip::FromSamples("beep", 1000, std::vector<float>(100, 0.5f));   // 0.1 s
    tone = AudioClip::FromSamples("tone", 1000, std::vector<float>(300, 0.25f));  // 0.3 s
    object = SceneObject::Create("Speaker");
    source = object->AddComponent<AudioSource>();
  }
  // The test owns the clips; the source gets Refs made from the raw pointers.
  std::unique_ptr<AudioClip> beep, tone;
  Ref<SceneObject> object;
  AudioSource* source = nullptr;
};

TEST_F(EngineAudio, AOneShotStopsPlayingWhenItsClipHasPlayedOut) {
  ASSERT_FLOAT_EQ(beep->length(), 0.1f);
  source->PlayOneShot(Ref<AudioClip>(beep.get()));
  EXPECT_TRUE(source->isPlaying());
  EngineFixture::Frames(1, 0.05f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->voices()[0].position, 0.05, 1e-6);
  // This brings the position to the clip's full 0.1 s, and reaching the end already counts as
  // finished.
  EngineFixture::Frames(1, 0.05f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineAudio, OneShotsOverlapAndEachEndsOnItsOwn) {
  source->PlayOneShot(Ref<AudioClip>(tone.get()));
  EngineFixture::Frames(1, 0.05f);
  source->PlayOneShot(Ref<AudioClip>(beep.get()));
  EXPECT_EQ(source->voices().size(), 2u);
  // The beep has now run 0.1 s and is gone; the tone, started a frame earlier, stands at 0.15 s of
  // its 0.3 s. Four more frames take it to 0.35 s.
  EngineFixture::Frames(2, 0.05f);
  ASSERT_EQ(source->voices().size(), 1u);
  EXPECT_EQ(source->voices()[0].clip.Get(), tone.get());
  EngineFixture::Frames(4, 0.05f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineAudio, ALoopingClipPlaysOnUntilStopped) {
  source->clip = Ref<AudioClip>(beep.get());
  source->loop = true;
  source->Play();
  // 1.25 s is twelve and a half times the clip, so the position must have wrapped to stay below
  // 0.1.
  EngineFixture::Frames(25, 0.05f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->voices()[0].position, 0.1);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Not looping: the clip plays once.
  source->loop = false;
  source->Play();
  EngineFixture::Frames(2, 0.05f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineAudio, AnInactiveSourceIsSilent) {
  source->PlayOneShot(Ref<AudioClip>(tone.get()));
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "deactivating silences it";
  // Neither way of starting may take hold while the object is inactive.
  source->PlayOneShot(Ref<AudioClip>(tone.get()));
  source->clip = Ref<AudioClip>(tone.get());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
