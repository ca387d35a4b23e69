#pragma once
// Audio clips: sounds loaded from WAV files (PCM, 8 or 16 bit, mono or
// stereo) under assets/. Samples are kept as mono floats at the file's rate.
//
//   Result<AudioClip*> c = Assets::Load<AudioClip>("sounds/Btn.wav");
//   float seconds = (*c)->length();
//   const std::vector<float>& s = (*c)->samples();
//
// Loading reads the file and checks its header (a bad file is an error
// then); the samples are decoded when they are first asked for, so that a
// start loads no sound that is not played yet. Decoding is safe from any
// thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class AudioClip : public Asset {
public:
  [[nodiscard]] static Result<std::unique_ptr<AudioClip>> LoadFromFile(const std::string& path);
  // Parses WAV bytes; `what` names the source in errors.
  [[nodiscard]] static Result<std::unique_ptr<AudioClip>> FromWav(const std::string& what,
                                                                  const std::vector<uint8_t>& bytes);
  static std::unique_ptr<AudioClip> FromSamples(const std::string& name, int rate, std::vector<float> samples);
  // Puts decoded samples in place of the clip's own, for a clip whose sound
  // arrives after it was loaded (the web page's, decoded by the browser).
  // Not while another thread may be reading the samples.
  void ReplaceSamples(int rate, std::vector<float> samples);

  int frequency = 22050;
  // Mono, -1..1; decoded on the first call.
  const std::vector<float>& samples() const;
  size_t sampleCount() const { return frames_; }
  float length() const { return frequency > 0 ? static_cast<float>(frames_) / frequency : 0; }

private:
  // The file's PCM frames, until they are decoded.
  mutable std::vector<uint8_t> pcm_;
  int channels_ = 1, bits_ = 16;
  size_t frames_ = 0;
  mutable std::once_flag decoded_;
  mutable std::vector<float> samples_;
};

}  // namespace Engine
