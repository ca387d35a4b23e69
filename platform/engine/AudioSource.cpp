/*
 * Plays by bookkeeping: each source holds a list of voices, starting a clip adds one, and the
 * per-frame advance moves the positions on and drops voices that have run out. While the main clip
 * plays it sits at index 0 and mainPlaying_ is true, with one-shots behind it. Each change to the
 * list must keep that flag and index in step.
 */
#include "platform/engine/AudioSource.h"

#include <algorithm>

#include "platform/engine/InstanceList.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trace.h"

namespace Engine {
namespace {
std::string ObjectName(const Component* c) { return c->sceneObject() ? c->sceneObject()->name : ""; }
}  // namespace

AudioSource::AudioSource() { InstanceList<AudioSource>::Add(this); }
AudioSource::~AudioSource() { InstanceList<AudioSource>::Remove(this); }
const std::vector<AudioSource*>& AudioSource::All() { return InstanceList<AudioSource>::All(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("volume", &AudioSource::volume);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  voices_.clear();
  mainPlaying_ = false;
}

void AudioSource::Play() {
  // Only the old main voice is replaced, so one-shots play on. This comes before the checks below,
  // so a call with no clip still ends the old voice.
  if (mainPlaying_ && !voices_.empty()) voices_.erase(voices_.begin());
  mainPlaying_ = false;
  if (!clip) return;
  if (!isActiveAndEnabled()) return;
  voices_.insert(voices_.begin(), Voice{clip, 0, loop, volume});
  mainPlaying_ = true;
  if (Trace::enabled) Trace::Emit("sound", {{"object", ObjectName(this)}, {"clip", clip->name}, {"mode", "play"}});
}

void AudioSource::PlayOneShot(Ref<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  // The volume is fixed at the start: a source at 0.5 with scale 0.5 gives a voice at 0.25.
  voices_.push_back(Voice{oneShot, 0, false, volume * volumeScale});
  if (Trace::enabled) Trace::Emit("sound", {{"object", ObjectName(this)}, {"clip", oneShot->name}, {"mode", "once"}});
}

void AudioSource::Stop() {
  bool was = !voices_.empty();
  voices_.clear();
  mainPlaying_ = false;
  if (Trace::enabled && was) Trace::Emit("stop", {{"object", ObjectName(this)}});
}

bool AudioSource::isPlaying() const { return !voices_.empty(); }

void AudioSource::Advance(float dt) {
  if (voices_.empty()) return;
  // The main voice follows the source's loop flag as it is now.
  if (mainPlaying_) {
    voices_[0].loop = loop;
    // A clip changed or cleared while playing ends the voice that played it.
    if (!(voices_[0].clip == clip)) {
      voices_.erase(voices_.begin());
      mainPlaying_ = false;
    }
  }
  // The index moves on only when a voice stays, since erasing shifts the next one into its place.
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    v.position += dt;
    float len = v.clip ? v.clip->length() : 0;
    bool over = !v.clip || (v.position >= len && !(v.loop && len > 0));
    // With a 2 s clip at 1.9 and a step of 0.3, a looping voice wraps from 2.2 to 0.2 and a plain
    // one is over. A clip of zero length cannot wrap, so it ends even when looping.
    if (v.loop && len > 0)
      while (v.position >= len) v.position -= len;
    if (over) {
      // Without this, the one-shot that slides to index 0 would be taken for the main voice.
      if (i == 0 && mainPlaying_) mainPlaying_ = false;
      voices_.erase(voices_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void AudioSource::AdvanceAll(float dt) {
  auto& all = InstanceList<AudioSource>::All();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->Exists()) all[i]->Advance(dt);
}

}  // namespace Engine
