#include "platform/engine/AudioClip.h"

#include <cstring>
#include <fstream>

namespace Engine {
namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

Result<std::unique_ptr<AudioClip>> AudioClip::LoadFromFile(const std::string& path) {
  std::ifstream in(Assets::FullPath(path), std::ios::binary);
  if (!in) return Error{path + ": sound file not found"};
  // One read of the whole file: a byte-at-a-time copy was most of the sound
  // loading at start-up.
  std::vector<uint8_t> bytes;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  Result<std::unique_ptr<AudioClip>> clip = FromWav(path, bytes);
  if (clip) (*clip)->name = Assets::NameOf(path);
  return clip;
}

Result<std::unique_ptr<AudioClip>> AudioClip::FromWav(const std::string& what, const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) 
    return Error{what + ": not a WAV file"};
  size_t pos = 12;
  int channels = 0, bits = 0, rate = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  while (pos + 8 <= b.size()) {
    uint32_t size = U32(&b[pos + 4]);
    size_t body = pos + 8;
    if (size > b.size() - body) 
      return Error{what + ": truncated WAV chunk"};
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
      format = U16(&b[body]);
      channels = U16(&b[body + 2]);
      rate = static_cast<int>(U32(&b[body + 4]));
      bits = U16(&b[body + 14]);
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = &b[body];
      dataSize = size;
    }
    pos = body + size + (size & 1);
  }
  if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0 || !data) 
    return Error{what + ": unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"};
  auto clip = std::make_unique<AudioClip>();
  clip->frequency = rate;
  clip->channels_ = channels;
  clip->bits_ = bits;
  size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  clip->frames_ = dataSize / frameBytes;
  clip->pcm_.assign(data, data + clip->frames_ * frameBytes);
  return clip;
}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(decoded_, [this] {
    if (pcm_.empty()) return;
    const size_t bytes = static_cast<size_t>(bits_ / 8), frameBytes = channels_ * bytes;
    samples_.reserve(frames_);
    for (size_t i = 0; i < frames_; ++i) {
      float sum = 0;
      for (int c = 0; c < channels_; ++c) {
        const uint8_t* s = pcm_.data() + i * frameBytes + c * bytes;
        sum += bits_ == 16 ? static_cast<int16_t>(U16(s)) / 32768.0f : (s[0] - 128) / 128.0f;
      }
      samples_.push_back(sum / channels_);
    }
    // The encoded frames are not needed again.
    std::vector<uint8_t>().swap(pcm_);
  });
  return samples_;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, int rate, std::vector<float> samples) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  clip->frequency = rate;
  clip->frames_ = samples.size();
  clip->samples_ = std::move(samples);
  std::call_once(clip->decoded_, [] {});
  return clip;
}

void AudioClip::ReplaceSamples(int rate, std::vector<float> samples) {
  std::call_once(decoded_, [] {});
  std::vector<uint8_t>().swap(pcm_);
  frequency = rate;
  frames_ = samples.size();
  samples_ = std::move(samples);
}

}  // namespace Engine
