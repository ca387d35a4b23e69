// The sound button and the program-wide mute switch (what the window's M key
// flips) are one state: either changes it, the button's picture, the trace
// and the saved preference follow; the button reads the preference on start.

#include <gtest/gtest.h>

#include "gameplay/SoundButton.h"
#include "persistence/PlayerPrefs.h"
#include "platform/audio/Mute.h"
#include "platform/engine/SpriteRenderer.h"
#include "tests/gameplay/SlimeWorld.h"

namespace {

using SlimeTest::SlimeWorld;

std::string Picture() {
  auto* r = SlimeWorld::Get<Engine::SpriteRenderer>("SoundButton");
  return r && r->sprite ? r->sprite->name : "";
}

void Tap(SlimeWorld& w) {
  w.PressAt(SlimeWorld::Pos("SoundButton"));
  w.Frame();
  w.Release();
  w.Frame();
}

TEST(SoundButton, TheMuteSwitchAndTheButtonShareOneStateThatIsSaved) {
  SlimeWorld w;
  ASSERT_TRUE(w.loaded);
  w.Frame();
  EXPECT_FALSE(Sound::Mute::muted());
  EXPECT_EQ(Picture(), "sound_on");
  ASSERT_EQ(w.trace.Of("mute").size(), 1u);
  EXPECT_EQ(w.trace.Of("mute")[0]["muted"], false);

  Sound::Mute::Toggle();  // the M key
  w.Frame();
  EXPECT_EQ(Picture(), "sound_off");
  EXPECT_TRUE(Vesk::PlayerPrefs::GetBool(SoundButton::kMutedKey, false));
  ASSERT_EQ(w.trace.Of("mute").size(), 2u);
  EXPECT_EQ(w.trace.Of("mute")[1]["muted"], true);

  size_t mark = w.trace.Mark();
  Tap(w);
  EXPECT_FALSE(Sound::Mute::muted());
  EXPECT_EQ(Picture(), "sound_on");
  EXPECT_FALSE(Vesk::PlayerPrefs::GetBool(SoundButton::kMutedKey, true));
  EXPECT_EQ(w.trace.Sounds(mark), (SlimeTest::Names{"Btn"}));
  ASSERT_EQ(w.trace.Of("mute", "", mark).size(), 1u);
  EXPECT_EQ(w.trace.Of("mute", "", mark)[0]["muted"], false);

  // A press that mutes keeps the sound on for the click's tail.
  Tap(w);
  EXPECT_TRUE(Sound::Mute::muted());
  int heard = 0;
  while (heard < 100 && Sound::Mute::Heard(1.0 / 60)) ++heard;
  EXPECT_NEAR(heard, 9, 1) << "frames of a mixer heard after the press (0.15 s)";
  EXPECT_FALSE(Sound::Mute::Heard(1.0 / 60));
}

TEST(SoundButton, ASavedMuteIsTakenOnStart) {
  Vesk::PlayerPrefs::SetBool(SoundButton::kMutedKey, true);
  SlimeWorld w;
  ASSERT_TRUE(w.loaded);
  w.Frame();
  EXPECT_TRUE(Sound::Mute::muted());
  EXPECT_EQ(Picture(), "sound_off");
  ASSERT_EQ(w.trace.Of("mute").size(), 1u);
  EXPECT_EQ(w.trace.Of("mute")[0]["muted"], true);
}

}  // namespace
