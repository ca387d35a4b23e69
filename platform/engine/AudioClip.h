#pragma once
// Audio clips: sounds loaded from WAV files (PCM, 8 or 16 bit, mono or
// stereo) under assets/. Samples are kept as mono floats at the file's rate.
//
//   AudioClip* c = Assets::Load<AudioClip>("sounds/Btn.wav", error);
//   float seconds = c->length();

#include <memory>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class AudioClip : public Asset {
public:
  static std::unique_ptr<AudioClip> LoadFromFile(const std::string& path, std::string& error);
  // Parses WAV bytes; `what` names the source in errors.
  static std::unique_ptr<AudioClip> FromWav(const std::string& what, const std::vector<uint8_t>& bytes,
                                            std::string& error);
  static std::unique_ptr<AudioClip> FromSamples(const std::string& name, int rate, std::vector<float> samples);

  int frequency = 22050;
  std::vector<float> samples;  // mono, -1..1
  float length() const { return frequency > 0 ? static_cast<float>(samples.size()) / frequency : 0; }
};

}  // namespace Engine
