#pragma once
// Audio sources: play a clip (looping or not) and one-shots over it, all in
// game time, so a one-shot stops playing when its clip has played out.
//
//   src->clip = addWater; src->Play();       // from the start
//   src->PlayOneShot(click);                 // over whatever plays
//   src->Stop();                             // the clip and every one-shot
//   src->isPlaying();
//
// The mixer of the backend reads voices() to produce sound.

#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class AudioSource : public Component {
public:
  AudioSource();
  ~AudioSource() override;
  static void Reflect(TypeBuilder<AudioSource>& t);

  Ref<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;

  void Play();
  void PlayOneShot(Ref<AudioClip> oneShot, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;

  struct Voice {
    Ref<AudioClip> clip;
    double position = 0;  // seconds into the clip
    bool loop = false;
    float volume = 1;
  };
  const std::vector<Voice>& voices() const { return voices_; }

  // Advances every source by the frame's duration (main loop, phase 8).
  static void AdvanceAll(float dt);
  static const std::vector<AudioSource*>& All();

  void OnEnable() override;
  void OnDisable() override;

private:
  void Advance(float dt);
  std::vector<Voice> voices_;  // voice 0 is the main clip while it plays
  bool mainPlaying_ = false;
};

}  // namespace Engine
