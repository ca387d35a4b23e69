// The headless WAV recording: everything played, in game time.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "persistence/TempDir.h"
#include "platform/audio/WavWriter.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Runs the headless backend with a WAV recording, or the writer alone, then reads the file back
// and checks its header and samples. Read turns the bytes into a Wav, and its ok flag must be
// checked before the header fields mean anything. The recording tests call RecordWav before the
// first frame and Finish before Read, so the length covers every frame they step.
struct Wav {
  bool ok = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0, riffSize = 0, dataSize = 0;
  size_t fileSize = 0;
  std::vector<int16_t> samples;
};

// Accepts only a plain 44-byte header with the data chunk at byte 36. A missing, short or
// differently laid out file comes back with ok false and only fileSize set.
Wav Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  w.fileSize = b.size();
  if (b.size() < 44) return w;
  // WAV numbers are little-endian, so they are put together byte by byte whatever the host's
  // order. Widening before the shift keeps a high top byte out of an int's sign bit.
  auto u32 = [&](size_t i) { return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24; };
  auto u16 = [&](size_t i) { return static_cast<uint16_t>(b[i] | b[i + 1] << 8); };
  if (std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data")
    return w;
  w.riffSize = u32(4);
  w.format = u16(20);
  w.channels = u16(22);
  w.rate = u32(24);
  w.bits = u16(34);
  w.dataSize = u32(40);
  // Reads to the end of the file rather than to dataSize, so the tests can hold the header's size
  // against what is really there.
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(u16(i)));
  w.ok = true;
  return w;
}

struct Length {
  const char* name;
  float dt;
  int frames;
};

void PrintTo(const Length& l, std::ostream* os) { *os << l.name; }

class AudioWavLength : public ::testing::TestWithParam<Length> {};

TEST_P(AudioWavLength, IsFrameDurationTimesFrames) {
  const Length& l = GetParam();
  TempDir dir;
  Backends::HeadlessBackend backend(l.dt);
  ASSERT_TRUE(Succeeds(backend.RecordWav(dir.File("run.wav"))));
  for (int i = 0; i < l.frames; ++i) ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
  ASSERT_TRUE(Succeeds(backend.Finish()));

  Wav w = Read(dir.File("run.wav"));
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.rate, 44100u);
  // The whole run is rounded once, not each frame: 77 frames of 0.0173 s are 58745.61 samples, so
  // 58746, while rounding each frame to 763 would give 58751.
  long long expected = std::llround(static_cast<double>(l.dt) * l.frames * 44100);
  EXPECT_EQ(static_cast<long long>(w.samples.size()), expected);
  EXPECT_EQ(w.dataSize, expected * 2);
  // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
  EXPECT_EQ(w.riffSize, 36 + expected * 2);
  EXPECT_EQ(w.fileSize, 44 + static_cast<size_t>(expected) * 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioWavLength,
                         ::testing::Values(Length{"SecondAtSixty", 1.0f / 60, 60}, Length{"SecondAtTwentyFive", 0.04f, 25},
                                           Length{"UnevenFrames", 0.0173f, 77}, Length{"NoFrames", 1.0f / 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioWav, HoldsWhatWasPlayedWhereItWasPlayed) {
  TempDir dir;
  Ref<SceneObject> o = SceneObject::Create("Speaker");
  auto* src = o->AddComponent<AudioSource>();
  auto clip = AudioClip::FromSamples("half", 44100, std::vector<float>(4410, 0.5f));
  Backends::HeadlessBackend backend(1.0f / 60);
  ASSERT_TRUE(Succeeds(backend.RecordWav(dir.File("run.wav"))));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
  src->PlayOneShot(clip.get());
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
  ASSERT_TRUE(Succeeds(backend.Finish()));

  Wav w = Read(dir.File("run.wav"));
  ASSERT_EQ(w.samples.size(), 30u * 735);
  for (size_t i = 0; i < w.samples.size(); ++i) {
    // At 60 frames a second a frame is 735 samples, so ten silent frames put the clip's start at
    // 7350. Its 4410 samples last six frames, and silence must follow from 11760 on.
    int expected = i >= 7350 && i < 7350 + 4410 ? 16384 : 0;
    ASSERT_EQ(w.samples[i], expected) << "sample " << i;
  }
}

TEST(AudioWav, AnUnwritablePathFailsAtOnceNamingIt) {
  Backends::HeadlessBackend backend;
  Engine::Status recording = backend.RecordWav("/nonexistent-folder/run.wav");
  ASSERT_FALSE(recording);
  EXPECT_EQ(recording.error().message, "/nonexistent-folder/run.wav: cannot write the WAV file");
  EXPECT_EQ(backend.wav(), nullptr);
}

TEST(AudioWav, TheWriterFinishesAFileAlsoWhenClosedByItsDestructor) {
  TempDir dir;
  {
    // Nothing closes the writer here: the inner scope must end before Read, so that the destructor
    // has completed the file.
    Sound::WavWriter w;
    ASSERT_TRUE(Succeeds(w.Open(dir.File("a.wav"), 22050)));
    std::vector<float> s(1000, -0.25f);
    w.Append(s.data(), s.size());
  }
  Wav w = Read(dir.File("a.wav"));
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.rate, 22050u);
  ASSERT_EQ(w.samples.size(), 1000u);
  EXPECT_EQ(w.dataSize, 2000u);
  EXPECT_EQ(w.samples[999], -8192);
}

}  // namespace
