#pragma once
// The sound button: switches all of the program's sound on and off, shows
// which in its picture, and keeps the choice in the typed preferences, so it
// holds after a restart of the program and a reload of the page.
//
//   {"type": "SoundButton", "soundOn": "sprites/sound_on.png", "soundOff": "sprites/sound_off.png"}
//   {"type": "Button", "target": "SoundButton", "method": "Toggle"}
//
// A press clicks with GameState::BtnAudio, then flips Sound::Mute (the
// click is still heard when muting: the mute waits `clickTail` seconds).
// The window's M key flips the same switch; every frame the button shows
// the switch as it is and saves a change. The trace gets
// {"event":"mute","muted":true|false} when the button starts and at each
// change. The preference is the Bool "soundMuted".

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sprite.h"

class SoundButton : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<SoundButton>& t);

  static constexpr const char* kMutedKey = "soundMuted";

  Engine::Ref<Engine::Sprite> soundOn;   // picture while sound plays
  Engine::Ref<Engine::Sprite> soundOff;  // picture while muted
  float clickTail = 0.15f;               // seconds of sound after a press that mutes

  // The button's action: click, then sound off or on.
  void Toggle();

private:
  void Start() override;
  void Update() override;
  // Lets go of the button's reference to this object, so the old scene can
  // be freed after a reload.
  void OnDestroy() override;
  // The picture and the trace for `muted`.
  void Show(bool muted);

  bool shown_ = false;
};
