/*
 * Keeps the button's picture and the saved preference in step with the global mute switch. Toggle
 * changes only the switch; Update notices the difference from shown_, whatever caused it, then
 * saves and redraws.
 */
#include "gameplay/SoundButton.h"

#include "gameplay/GameState.h"
#include "persistence/PlayerPrefs.h"
#include "platform/audio/Mute.h"
#include "platform/engine/Button.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Trace.h"

void SoundButton::Reflect(Engine::TypeBuilder<SoundButton>& t) {
  t.Field("soundOn", &SoundButton::soundOn);
  t.Field("soundOff", &SoundButton::soundOff);
  t.Field("clickTail", &SoundButton::clickTail);
  t.Method("Toggle", &SoundButton::Toggle);
}

void SoundButton::Start() {
  bool muted = Vesk::PlayerPrefs::GetBool(kMutedKey, false);
  Sound::Mute::Set(muted);
  // Show runs unconditionally here, since a stored false equals the initial shown_ and Update
  // would see no change.
  Show(muted);
}

void SoundButton::Update() {
  bool muted = Sound::Mute::muted();
  if (muted == shown_) return;
  Vesk::PlayerPrefs::SetBool(kMutedKey, muted);
  Vesk::PlayerPrefs::Save();
  Show(muted);
}

void SoundButton::Toggle() {
  if (GameState::instance) GameState::instance->BtnAudio();
  bool muting = !Sound::Mute::muted();
  // The tail applies only when muting; sound comes back without delay.
  Sound::Mute::Set(muting, muting ? clickTail : 0);
}

void SoundButton::OnDestroy() {
  if (auto* b = GetComponent<Engine::Button>()) b->target = nullptr;
}

void SoundButton::Show(bool muted) {
  shown_ = muted;
  if (auto* r = GetComponent<Engine::SpriteRenderer>()) r->SetSprite(muted ? soundOff : soundOn);
  Engine::Trace::Emit("mute", {{"muted", muted}});
}
