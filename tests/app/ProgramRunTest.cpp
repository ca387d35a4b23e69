// The program on the headless backend: it picks it without a display,
// records pictures and sound, and names broken files without stopping.

#include "tests/app/ProgramRunTest.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "gameplay/SlimeProgram.h"
#include "persistence/TempDir.h"
#include "platform/engine/Log.h"

namespace ProgramRun {
// Runs the program inside the test's own process on the fixture assets and checks what it leaves
// behind: exit status, log lines, the last picture, the recorded samples and standard error. Each
// test clears the display variables before the run and keeps the program's data in its own
// TempDir. WavSamples turns a recording into numbers that can be compared, here and in the sound
// button tests.
std::vector<short> WavSamples(const std::string& path) {
  const std::string b = SlimeTest::ReadFile(path);
  std::vector<short> out;
  // A file of 44 bytes or fewer gives no samples, and an odd last byte is dropped. The low byte
  // comes first; going through unsigned char keeps a byte such as 0xFF from sign-extending over
  // the other half.
  for (size_t i = 44; i + 1 < b.size(); i += 2)
    out.push_back(static_cast<short>(static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8));
  return out;
}
}  // namespace ProgramRun

namespace {

using ProgramRun::NoDisplay;

const std::string kAssets = SLIME_FIXTURE_DIR "/render/assets";

TEST(ProgramRun, RecordsPicturesAndSoundAndNamesTheBrokenSpriteOnce) {
  NoDisplay();
  TempDir dir;
  Engine::LogCapture log;
  int status = ProgramRun::Run({"--assets", kAssets, "--frames", "30", "--screenshots", dir.File("shots"), "--wav",
                                dir.File("run.wav"), "--data-dir", dir.File("data"), "--no-colour"});
  EXPECT_EQ(status, 0);
  // Thirty frames run, yet the failed decode may be logged only once.
  EXPECT_EQ(log.Count("sprites/broken.png: cannot decode the image"), 1);

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(dir.File("shots/001-End.png").c_str(), &w, &h, &n, 4);
  // Stops here on a null picture, before its pixels are read.
  ASSERT_TRUE(px) << "the last frame's picture";
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  // Rows run from the top, four bytes a pixel, because the load above forces four channels
  // whatever the file holds.
  auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
  // The red square: world (1, 2), one unit; the broken sprite's place shows the background.
  EXPECT_EQ(at(366, 288)[0], 220);
  EXPECT_EQ(at(366, 288)[1], 30);
  // The point opposite the square through the centre (270, 480): 96 pixels left and 192 down, so
  // world (-1, -2) at 96 pixels a unit.
  EXPECT_EQ(at(174, 672)[0], 0x20);
  EXPECT_EQ(at(174, 672)[1], 0x40);
  EXPECT_EQ(at(174, 672)[2], 0x60);
  stbi_image_free(px);

  std::vector<short> sound = ProgramRun::WavSamples(dir.File("run.wav"));
  // Half a second at 44100 samples a second, one channel.
  EXPECT_EQ(sound.size(), 22050u);  // 30 frames of 1/60 s
  short loudest = 0;
  for (short s : sound) loudest = std::max<short>(loudest, static_cast<short>(std::abs(s)));
  EXPECT_GT(loudest, 10000) << "the looping beep";
}

TEST(ProgramRun, WithoutADisplayItRunsHeadless) {
  NoDisplay();
  TempDir dir;
  EXPECT_EQ(ProgramRun::Run({"--assets", kAssets, "--frames", "3", "--data-dir", dir.Path(), "--no-colour"}), 0);
}

TEST(ProgramRun, AnUnwritableRecordingIsABadOption) {
  NoDisplay();
  TempDir dir;
  // Capture has to begin before the run, or the message would go to the real standard error.
  testing::internal::CaptureStderr();
  int status = ProgramRun::Run({"--assets", kAssets, "--frames", "3", "--wav", "/nonexistent-folder/run.wav",
                                "--data-dir", dir.Path(), "--no-colour"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("slime: /nonexistent-folder/run.wav: cannot write the WAV file"), std::string::npos) << err;
}

}  // namespace
