// Sound files: the header is checked when a clip loads, the samples read
// and decoded when first asked for (mono floats, stereo averaged, 8 and 16
// bit), from bytes in memory and from a file alike.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"
#include "support/Succeeds.h"
#include "support/TempFile.h"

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

// The same clip from the bytes in memory and from a file holding them.
struct Source {
  const char* name;
  bool fromFile;
};
const Source kSources[] = {{"bytes", false}, {"file", true}};

Engine::Result<std::unique_ptr<AudioClip>> Load(const Source& source, const std::string& name,
                                                const std::vector<uint8_t>& bytes) {
  if (!source.fromFile) return AudioClip::FromWav(name, bytes);
  TempFile file(name + ".wav", bytes);
  // Only the headers are read now: the file must still be there for the
  // samples, so it is kept until the clip has decoded them.
  Engine::Result<std::unique_ptr<AudioClip>> clip = AudioClip::LoadFromFile(file.path());
  if (clip) (*clip)->samples();
  return clip;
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

// From a file, the length is known at once and the samples are read from
// the file when first asked for, the same as from the bytes.
TEST_P(AudioClipDecodes, FromAFileTheSameAsFromItsBytes) {
  const Decoded& d = GetParam();
  TempFile file(std::string(d.name) + ".wav", Wav(d.channels, d.bits, d.rate, d.data));
  auto clipLoaded = AudioClip::LoadFromFile(file.path());
  ASSERT_TRUE(Succeeds(clipLoaded));
  auto clip = std::move(*clipLoaded);
  EXPECT_EQ(clip->frequency, d.rate);
  EXPECT_EQ(clip->sampleCount(), d.samples.size());
  EXPECT_EQ(clip->samples(), d.samples);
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
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<uint8_t> truncated = Wav(1, 16, 8000, {0, 0, 0, 0});
  truncated.resize(truncated.size() - 2);
  std::vector<uint8_t> noData = Wav(1, 16, 8000, {});
  noData.resize(noData.size() - 8);
  const Bad cases[] = {
      {"NotWav", {'n', 'o', 'p', 'e'}, "not a WAV file"},
      {"Empty", {}, "not a WAV file"},
      {"Truncated", truncated, "truncated WAV chunk"},
      {"NoData", noData, "unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"},
      {"Bits24", Wav(1, 24, 8000, {0, 0, 0}), "unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"},
      {"NotPcm", Wav(1, 16, 8000, {0, 0}, 3), "unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"},
  };
  for (const Source& source : kSources) {
    for (const Bad& c : cases) {
      auto clip = Load(source, c.name, c.bytes);
      ASSERT_FALSE(clip) << source.name << " " << c.name;
      EXPECT_NE(clip.error().message.find(c.name), std::string::npos) << clip.error().message;
      EXPECT_NE(clip.error().message.find(": " + c.error), std::string::npos) << clip.error().message;
    }
  }
}

// Chunks of other kinds before and after the samples, of odd sizes (padded
// to even ones), are stepped over in memory and in a file, also when the
// samples lie beyond the file's first few kilobytes.
TEST(AudioClip, OtherChunksAreSteppedOver) {
  for (uint32_t listSize : {3u, 5001u}) {
    std::vector<uint8_t> bytes = Wav(1, 16, 8000, {0x00, 0x40});
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T'};
    for (int i = 0; i < 4; ++i) list.push_back(static_cast<uint8_t>(listSize >> (8 * i)));
    list.resize(list.size() + listSize + 1, 'x');
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    const std::vector<uint8_t> tail = {'c', 'u', 'e', ' ', 2, 0, 0, 0, 9, 9};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (const Source& source : kSources) {
      auto clip = Load(source, "Chunks", bytes);
      ASSERT_TRUE(Succeeds(clip)) << source.name << " " << listSize;
      EXPECT_EQ((*clip)->samples(), std::vector<float>{0.5f}) << source.name << " " << listSize;
    }
  }
}

// A file that was good when the clip loaded but is gone or cut short when the
// samples are first asked for: an error names it, and the clip is silence of
// its length.
TEST(AudioClip, AFileLostBeforeItsSamplesAreReadIsSilence) {
  const std::vector<uint8_t> bytes = Wav(1, 16, 8000, {0x00, 0x40, 0x00, 0x40, 0x00, 0x40});
  const struct {
    const char* name;
    void (*meanwhile)(const std::string& path);
  } rows[] = {
      {"Removed", [](const std::string& path) { std::filesystem::remove(path); }},
      {"CutShort", [](const std::string& path) { std::filesystem::resize_file(path, 46); }},
  };
  for (const auto& row : rows) {
    TempFile file(std::string(row.name) + ".wav", bytes);
    auto clip = AudioClip::LoadFromFile(file.path());
    ASSERT_TRUE(Succeeds(clip)) << row.name;
    (*clip)->path = file.path();
    row.meanwhile(file.path());
    Engine::LogCapture log;
    EXPECT_EQ((*clip)->samples(), std::vector<float>(3, 0.0f)) << row.name;
    EXPECT_EQ(log.Count(file.path() + ": the sound file can no longer be read; the sound is silent"), 1)
        << testing::PrintToString(log.Texts());
  }
}

}  // namespace
