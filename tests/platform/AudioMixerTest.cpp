// The mixer: what audio sources play becomes samples at the right time,
// joined without gaps across frames, resampled, looped, stopped, summed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Mute.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

using namespace Engine;

namespace {

constexpr int kRate = 44100;

std::unique_ptr<AudioClip> Constant(float value, int rate, int count) {
  return AudioClip::FromSamples("constant", rate, std::vector<float>(static_cast<size_t>(count), value));
}

// Frames of the engine, each mixed as the backends do after it (Present).
struct Frames {
  Sound::Mixer mixer{kRate};
  std::vector<float> out;
  double dt;
  long frames = 0;
  explicit Frames(double frameDuration) : dt(frameDuration) {}
  void Play(int n) {
    std::vector<float> chunk;
    for (int i = 0; i < n; ++i, ++frames) {
      Runtime::Step(static_cast<float>(dt));
      mixer.MixFrame(static_cast<float>(dt), chunk);
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
  }
};

AudioSource* Source() {
  Ref<SceneObject> o = SceneObject::Create("Speaker");
  return o->AddComponent<AudioSource>();
}

TEST(AudioMixer, AOneShotSoundsFromItsFrameForItsLengthAndSilenceElsewhere) {
  AudioSource* src = Source();
  auto clip = Constant(0.5f, kRate, 4410);  // 0.1 s: six frames of 1/60 s
  Frames run(1.0 / 60);
  run.Play(20);
  src->PlayOneShot(clip.get());
  run.Play(40);

  ASSERT_EQ(run.out.size(), 60u * 735);
  const size_t start = 20 * 735, end = start + 4410;
  size_t wrong = 0;
  for (size_t i = 0; i < run.out.size(); ++i) {
    float expected = i >= start && i < end ? 0.5f : 0.0f;
    if (std::fabs(run.out[i] - expected) > 1e-6f && wrong++ < 5) ADD_FAILURE() << "sample " << i << " is " << run.out[i];
  }
  EXPECT_EQ(wrong, 0u);
}

struct Pace {
  const char* name;
  double dt;
};

void PrintTo(const Pace& p, std::ostream* os) { *os << p.name; }

class AudioMixerPace : public ::testing::TestWithParam<Pace> {};

// A rising ramp comes out as the same ramp: every output sample is the
// clip at that moment, across frame boundaries of any length.
TEST_P(AudioMixerPace, ConsecutiveFramesJoinWithoutGapsOrRepeats) {
  const double dt = GetParam().dt;
  AudioSource* src = Source();
  const int n = 20000;
  std::vector<float> ramp(n);
  for (int i = 0; i < n; ++i) ramp[i] = static_cast<float>(i) / n;
  auto clip = AudioClip::FromSamples("ramp", kRate, ramp);
  Frames run(dt);
  run.Play(3);
  double startTime = run.mixer.time();
  src->PlayOneShot(clip.get());
  run.Play(static_cast<int>(std::ceil(0.6 / dt)) + 2);

  EXPECT_EQ(static_cast<long long>(run.out.size()), std::llround(run.frames * dt * kRate));
  size_t wrong = 0;
  for (size_t s = 0; s < run.out.size(); ++s) {
    double t = (static_cast<double>(s) / kRate - startTime) * kRate;  // clip samples since the start
    float expected = t >= 0 && t <= n - 1 ? static_cast<float>(t / n) : 0.0f;
    if (t > n - 1 && t < n) continue;  // the last sample's neighbour: either is right
    if (std::fabs(run.out[s] - expected) > 2e-4f && wrong++ < 5)
      ADD_FAILURE() << "sample " << s << " is " << run.out[s] << ", expected " << expected;
  }
  EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioMixerPace,
                         ::testing::Values(Pace{"Sixtieth", 1.0 / 60}, Pace{"Fiftieth", 1.0 / 50},
                                           Pace{"Uneven", 0.0173}, Pace{"Thirtieth", 1.0 / 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioMixer, AClipAtAnotherRateKeepsItsDuration) {
  AudioSource* src = Source();
  auto clip = Constant(0.25f, 22050, 2205);  // 0.1 s
  Frames run(1.0 / 60);
  src->PlayOneShot(clip.get());
  run.Play(30);
  size_t sounding = 0;
  for (float v : run.out) sounding += std::fabs(v - 0.25f) < 1e-6f;
  EXPECT_NEAR(static_cast<double>(sounding), 4410, 1);
}

TEST(AudioMixer, ALoopWrapsWithoutAJoinUntilStopped) {
  AudioSource* src = Source();
  const int period = 2205;  // 20 Hz: the loop is one whole wave
  std::vector<float> wave(period);
  for (int i = 0; i < period; ++i) wave[i] = std::sin(2 * 3.14159265f * i / period);
  auto clip = AudioClip::FromSamples("wave", kRate, wave);
  src->clip = clip.get();
  src->loop = true;
  src->Play();
  Frames run(1.0 / 60);
  run.Play(30);  // 0.5 s: ten wraps
  ASSERT_EQ(run.out.size(), 30u * 735);
  size_t wrong = 0;
  for (size_t s = 0; s < run.out.size(); ++s) {
    float expected = std::sin(2 * 3.14159265f * static_cast<float>(s % period) / period);
    if (std::fabs(run.out[s] - expected) > 3e-3f && wrong++ < 5) ADD_FAILURE() << "sample " << s << " is " << run.out[s];
  }
  EXPECT_EQ(wrong, 0u);

  src->Stop();
  size_t before = run.out.size();
  run.Play(5);
  for (size_t s = before; s < run.out.size(); ++s) ASSERT_EQ(run.out[s], 0.0f) << "sample " << s;
}

TEST(AudioMixer, AStoppedOneShotAndADeactivatedSourceFallSilentAtOnce) {
  AudioSource* a = Source();
  AudioSource* b = Source();
  auto clip = Constant(0.5f, kRate, kRate);  // a second
  a->PlayOneShot(clip.get());
  b->PlayOneShot(clip.get());
  Frames run(1.0 / 60);
  run.Play(5);
  for (size_t s = 0; s < run.out.size(); ++s) ASSERT_NEAR(run.out[s], 1.0f, 1e-6f);
  a->Stop();
  b->sceneObject()->SetActive(false);
  size_t before = run.out.size();
  run.Play(5);
  for (size_t s = before; s < run.out.size(); ++s) ASSERT_EQ(run.out[s], 0.0f) << "sample " << s;
}

TEST(AudioMixer, VoicesAddUpWithTheirVolumes) {
  AudioSource* src = Source();
  src->volume = 0.5f;
  auto clip = Constant(0.8f, kRate, kRate);
  src->PlayOneShot(clip.get());         // 0.4
  src->PlayOneShot(clip.get(), 0.5f);   // 0.2
  Frames run(1.0 / 60);
  run.Play(2);
  for (float v : run.out) ASSERT_NEAR(v, 0.6f, 1e-6f);
}

// Two mixers hear the same sources frame by frame; one is muted for a
// stretch in which a one-shot ends and a loop wraps, and another one-shot
// runs out in the first frame after it, so its last piece falls there. The
// muted mixer hands on silence of the right length, then the very samples
// of the one that heard everything.
TEST(AudioMixer, MutingSilencesButKeepsThePlaceOfEverySound) {
  Sound::Mute::Set(false);
  const double dt = 1.0 / 60;
  const int mutedFrom = 10, heardFrom = 31, frames = 45;
  AudioSource* looping = Source();
  AudioSource* shots = Source();
  std::vector<float> wave(1000), ramp(8452);  // the ramp is 11.5 frames long
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(2 * 3.14159265f * static_cast<float>(i) / 1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / static_cast<float>(ramp.size());
  auto waveClip = AudioClip::FromSamples("wave", kRate, wave);
  auto rampClip = AudioClip::FromSamples("ramp", kRate, ramp);
  auto shortClip = Constant(0.5f, kRate, 4410);
  looping->clip = waveClip.get();
  looping->loop = true;
  looping->volume = 0.1f;
  looping->Play();

  Sound::Mixer heard(kRate), muted(kRate);
  std::vector<float> heardChunk, mutedChunk;
  for (int f = 0; f < frames; ++f) {
    if (f == 8) shots->PlayOneShot(shortClip.get());   // ends while muted
    if (f == 20) shots->PlayOneShot(rampClip.get());   // ends in frame 31
    Runtime::Step(static_cast<float>(dt));
    heard.MixFrame(static_cast<float>(dt), heardChunk);
    Sound::Mute::Set(f >= mutedFrom && f < heardFrom);
    muted.MixFrame(static_cast<float>(dt), mutedChunk);
    Sound::Mute::Set(false);

    ASSERT_EQ(mutedChunk.size(), heardChunk.size()) << "frame " << f;
    if (f >= mutedFrom && f < heardFrom) {
      for (size_t s = 0; s < mutedChunk.size(); ++s) ASSERT_EQ(mutedChunk[s], 0.0f) << "frame " << f << " sample " << s;
    } else {
      for (size_t s = 0; s < mutedChunk.size(); ++s)
        ASSERT_EQ(mutedChunk[s], heardChunk[s]) << "frame " << f << " sample " << s;
    }
    if (f == heardFrom) {  // the ramp's last piece, near its top, over the quiet loop
      EXPECT_GT(*std::max_element(heardChunk.begin(), heardChunk.end()), 0.5f);
    }
  }
  EXPECT_EQ(muted.samplesMixed(), heard.samplesMixed());
  EXPECT_EQ(muted.time(), heard.time());
  looping->Stop();
}

TEST(AudioMixer, PcmConversionClipsAndIgnoresNotANumber) {
  EXPECT_EQ(Sound::ToPcm16(0), 0);
  EXPECT_EQ(Sound::ToPcm16(0.5f), 16384);
  EXPECT_EQ(Sound::ToPcm16(1), 32767);
  EXPECT_EQ(Sound::ToPcm16(2.5f), 32767);
  EXPECT_EQ(Sound::ToPcm16(-1), -32767);
  EXPECT_EQ(Sound::ToPcm16(-3), -32768);
  EXPECT_EQ(Sound::ToPcm16(std::nanf("")), 0);
}

TEST(AudioMixer, EmptyAndRatelessClipsAreSilent) {
  Sound::Mixer mixer(kRate);
  auto empty = AudioClip::FromSamples("empty", kRate, {});
  auto rateless = AudioClip::FromSamples("rateless", 0, std::vector<float>(100, 1.0f));
  std::vector<float> out;
  mixer.Mix({{empty.get(), 0.01, false, 1}, {rateless.get(), 0.01, true, 1}}, 1.0 / 60, out);
  ASSERT_EQ(out.size(), 735u);
  for (float v : out) ASSERT_EQ(v, 0.0f);
}

}  // namespace
