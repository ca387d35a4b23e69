#pragma once
// Audio clips: sounds loaded from WAV files (PCM, 8 or 16 bit, mono or
// stereo) under assets/. Samples are kept as mono floats at the file's rate.
//
//   Result<AudioClip*> c = Assets::Load<AudioClip>("sounds/Btn.wav");
//   float seconds = (*c)->length();
//   const std::vector<float>& s = (*c)->samples();
//
// Loading reads the file's chunk headers and its format and checks them
// against the file's size: a file that is not a WAV, a chunk cut short or an
// unsupported format is refused then, with an error naming the file. The
// sample bytes are read and decoded when the samples are first asked for,
// so that a start reads no sound that is not played yet; a file that can no
// longer be read then logs an error naming it and plays as silence of the
// clip's length. Decoding is safe from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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
  template <class Layout>
  void Take(const Layout& layout);
  size_t FrameBytes() const { return static_cast<size_t>(channels_) * (bits_ / 8); }
  // Reads the sample bytes of a clip loaded from a file into pcm_.
  bool ReadPcm() const;

  // The PCM frames of a clip made from bytes, until they are decoded.
  mutable std::vector<uint8_t> pcm_;
  // The full path of a clip loaded from a file, and where its samples start.
  std::string file_;
  size_t dataOffset_ = 0;
  int channels_ = 1, bits_ = 16;
  size_t frames_ = 0;
  mutable std::once_flag decoded_;
  mutable std::vector<float> samples_;
};

}  // namespace Engine
