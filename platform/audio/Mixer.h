#pragma once
// The engine's software mixer: turns what the audio sources play into mono
// float samples, in game time. Pure C++; the backends send its output to SDL
// audio, the web page or a WAV file.
//
//   Sound::Mixer mixer(44100);
//   std::vector<float> chunk;
//   // after each frame's audio advance (in the backend's Present):
//   mixer.MixFrame(Time::deltaTime, chunk);   // this frame's samples
//
// Each voice is sampled at its own position: a frame that advanced a voice
// to position p by dt seconds contributes the clip between p - dt and p, so
// consecutive frames join without gaps or repeats, and frames of N seconds
// give N * rate samples in total. A one-shot that ran out during the frame
// still plays its last piece. While the program is muted (Mute.h) MixFrame
// hands on silence of the same length without sampling any clip, and keeps
// its own account (time, samples handed on, the one-shots whose tails are
// due) as if it had mixed, so unmuting resumes exactly where the sound is.

#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Object.h"

namespace Sound {

struct VoiceState {
  Engine::Ref<Engine::AudioClip> clip;
  double position = 0;  // seconds into the clip, at the end of the frame
  bool loop = false;
  float volume = 1;
};

class Mixer {
public:
  explicit Mixer(int rate = 44100) : rate_(rate) {}

  // Mixes every existing audio source's voices for a frame of `dt` seconds.
  void MixFrame(double dt, std::vector<float>& out);
  // The same for a given list of voices (what MixFrame gathers).
  void Mix(const std::vector<VoiceState>& voices, double dt, std::vector<float>& out);

  int rate() const { return rate_; }
  double time() const { return time_; }
  long long samplesMixed() const { return mixed_; }

private:
  struct Previous {
    Engine::Ref<Engine::AudioClip> clip;
    double position;
    float volume;
  };
  // One frame: its silence, plus the voices' samples when `heard`.
  void Run(const std::vector<VoiceState>& voices, double dt, bool heard, std::vector<float>& out);
  void AddVoice(const Engine::AudioClip& clip, double startClipTime, bool loop, float volume, float* out, size_t n);

  int rate_;
  double time_ = 0;
  long long mixed_ = 0;
  std::vector<Previous> previous_;  // last frame's one-shot voices, for their tails
  std::vector<VoiceState> gathered_;
};

// Float samples to 16-bit PCM, clipped to the range.
short ToPcm16(float sample);

}  // namespace Sound
