// Sound files: the header is checked when a clip loads, the samples decoded
// when first asked for (mono floats, stereo averaged, 8 and 16 bit).

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "support/Succeeds.h"

namespace {

using Engine::AudioClip;

// A WAV file of the given layout holding `data` as its sample bytes.
std::vector<uint8_t> Wav(int channels, int bits, int rate, const std::vector<uint8_t>& data, int format = 1) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(static_cast<uint32_t>(36 + data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(static_cast<uint32_t>(format));
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint32_t>(channels * bits / 8));
  u16(static_cast<uint32_t>(bits));
  tag("data");
  u32(static_cast<uint32_t>(data.size()));
  for (uint8_t v : data) b.push_back(v);
  return b;
}

struct Decoded {
  const char* name;
  int channels, bits, rate;
  std::vector<uint8_t> data;
  std::vector<float> samples;
};

void PrintTo(const Decoded& d, std::ostream* os) { *os << d.name; }

class AudioClipDecodes : public ::testing::TestWithParam<Decoded> {};

TEST_P(AudioClipDecodes, TheLengthBeforeAndTheSamplesOnFirstUse) {
  const Decoded& d = GetParam();
  auto clipLoaded = AudioClip::FromWav(d.name, Wav(d.channels, d.bits, d.rate, d.data));
  ASSERT_TRUE(Succeeds(clipLoaded));
  auto clip = std::move(*clipLoaded);
  EXPECT_EQ(clip->frequency, d.rate);
  EXPECT_EQ(clip->sampleCount(), d.samples.size());
  EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(d.samples.size()) / static_cast<float>(d.rate));
  ASSERT_EQ(clip->samples().size(), d.samples.size());
  for (size_t i = 0; i < d.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->samples()[i], d.samples[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioClipDecodes,
    ::testing::Values(Decoded{"Mono16", 1, 16, 8000, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F}, {0.5f, -0.5f, 32767 / 32768.0f}},
                      Decoded{"Stereo16Averaged", 2, 16, 44100, {0x00, 0x40, 0x00, 0x00}, {0.25f}},
                      Decoded{"Mono8", 1, 8, 22050, {128, 192, 0}, {0.0f, 0.5f, -1.0f}},
                      // A frame cut short at the end is not a sample.
                      Decoded{"TrailingHalfFrame", 1, 16, 8000, {0x00, 0x40, 0x01}, {0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, ThreadsAskingAtOnceGetOneDecoding) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 20000; ++i) {
    data.push_back(static_cast<uint8_t>(i));
    data.push_back(static_cast<uint8_t>(i >> 8));
  }
  auto clipLoaded = AudioClip::FromWav("ramp", Wav(1, 16, 44100, data));
  ASSERT_TRUE(Succeeds(clipLoaded));
  auto clip = std::move(*clipLoaded);
  const std::vector<float>* seen[4] = {};
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&] { s = &clip->samples(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  ASSERT_EQ(seen[0]->size(), 20000u);
  EXPECT_FLOAT_EQ((*seen[0])[1], 1 / 32768.0f);
}

// A clip whose sound arrives later (an empty file at first), filled in
// before or after its samples were first asked for.
TEST(AudioClip, SamplesReplacedInPlaceBeforeOrAfterTheFirstUse) {
  for (bool usedFirst : {false, true}) {
    auto loaded = AudioClip::FromWav("late", Wav(1, 16, 22050, {0x00, 0x40}));
    ASSERT_TRUE(Succeeds(loaded));
    AudioClip* clip = loaded->get();
    if (usedFirst) {
      ASSERT_EQ(clip->samples().size(), 1u);
    }
    clip->ReplaceSamples(44100, {0.25f, -0.5f, 1.0f, 0.0f});
    EXPECT_EQ(clip->frequency, 44100) << usedFirst;
    EXPECT_EQ(clip->sampleCount(), 4u) << usedFirst;
    EXPECT_FLOAT_EQ(clip->length(), 4 / 44100.0f) << usedFirst;
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.25f, -0.5f, 1.0f, 0.0f})) << usedFirst;
  }
}

TEST(AudioClip, ABadFileIsAnErrorWhenItLoads) {
  struct Bad {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<uint8_t> truncated = Wav(1, 16, 8000, {0, 0, 0, 0});
  truncated.resize(truncated.size() - 2);
  const Bad cases[] = {
      {{'n', 'o', 'p', 'e'}, "x.wav: not a WAV file"},
      {truncated, "x.wav: truncated WAV chunk"},
      {Wav(1, 24, 8000, {0, 0, 0}), "x.wav: unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"},
      {Wav(1, 16, 8000, {0, 0}, 3), "x.wav: unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"},
  };
  for (const Bad& c : cases) {
    auto clip = AudioClip::FromWav("x.wav", c.bytes);
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error().message, c.error);
  }
}

}  // namespace
