#include "platform/engine/AudioClip.h"

#include <cstring>

#include "platform/engine/Log.h"
#include "platform/os/ReadOnlyFile.h"

namespace Engine {
namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Where a WAV file's parts are, and what its samples are.
struct WavLayout {
  int channels = 0, bits = 0, rate = 0;
  size_t dataOffset = 0, dataSize = 0;
};

// Walks a WAV file's chunks through read(offset, n, out), which gives the
// bytes at `offset` (false past the end), knowing the file's whole size:
// the same checks whether the bytes are in memory or in a file whose
// samples are read later. Only the headers and the format chunk are read.
template <class Read>
Result<WavLayout> ParseWav(const std::string& what, size_t total, const Read& read) {
  uint8_t head[16];
  if (total < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return Error{what + ": not a WAV file"};
  WavLayout layout;
  int format = 0;
  bool data = false;
  size_t pos = 12;
  while (pos + 8 <= total) {
    if (!read(pos, 8, head)) return Error{what + ": truncated WAV chunk"};
    uint32_t size = U32(head + 4);
    size_t body = pos + 8;
    if (size > total - body) return Error{what + ": truncated WAV chunk"};
    if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
      if (!read(body, 16, head)) return Error{what + ": truncated WAV chunk"};
      format = U16(head);
      layout.channels = U16(head + 2);
      layout.rate = static_cast<int>(U32(head + 4));
      layout.bits = U16(head + 14);
    } else if (std::memcmp(head, "data", 4) == 0) {
      data = true;
      layout.dataOffset = body;
      layout.dataSize = size;
    }
    pos = body + size + (size & 1);
  }
  if (format != 1 || (layout.bits != 8 && layout.bits != 16) || layout.channels < 1 || layout.channels > 2 ||
      layout.rate <= 0 || !data)
    return Error{what + ": unsupported WAV (needs PCM, 8 or 16 bit, mono or stereo)"};
  return layout;
}
}  // namespace

// The chunks are read from the file's first bytes (where they nearly always
// lie) or where they lie further on; the sample bytes stay in the file
// until the samples are first asked for.
Result<std::unique_ptr<AudioClip>> AudioClip::LoadFromFile(const std::string& path) {
  const std::string full = Assets::FullPath(path);
  ReadOnlyFile in(full);
  if (!in) return Error{path + ": sound file not found"};
  uint8_t head[4096];
  const size_t inHead = in.ReadAt(0, head, sizeof head);
  const size_t size = inHead == sizeof head ? in.Size() : inHead;
  auto read = [&](size_t offset, size_t n, uint8_t* out) {
    if (offset <= inHead && n <= inHead - offset) {
      std::memcpy(out, head + offset, n);
      return true;
    }
    return in.ReadAt(offset, out, n) == n;
  };
  Result<WavLayout> layout = ParseWav(path, size, read);
  if (!layout) return layout.error();
  auto clip = std::make_unique<AudioClip>();
  clip->Take(*layout);
  clip->name = Assets::NameOf(path);
  clip->file_ = full;
  return clip;
}

Result<std::unique_ptr<AudioClip>> AudioClip::FromWav(const std::string& what, const std::vector<uint8_t>& b) {
  auto read = [&b](size_t offset, size_t n, uint8_t* out) {
    if (offset > b.size() || n > b.size() - offset) return false;
    std::memcpy(out, b.data() + offset, n);
    return true;
  };
  Result<WavLayout> layout = ParseWav(what, b.size(), read);
  if (!layout) return layout.error();
  auto clip = std::make_unique<AudioClip>();
  clip->Take(*layout);
  const uint8_t* data = b.data() + layout->dataOffset;
  clip->pcm_.assign(data, data + clip->frames_ * clip->FrameBytes());
  return clip;
}

template <class Layout>
void AudioClip::Take(const Layout& layout) {
  frequency = layout.rate;
  channels_ = layout.channels;
  bits_ = layout.bits;
  dataOffset_ = layout.dataOffset;
  frames_ = layout.dataSize / FrameBytes();
}

bool AudioClip::ReadPcm() const {
  ReadOnlyFile in(file_);
  pcm_.resize(frames_ * FrameBytes());
  if (in && in.ReadAt(dataOffset_, pcm_.data(), pcm_.size()) == pcm_.size()) return true;
  std::vector<uint8_t>().swap(pcm_);
  return false;
}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(decoded_, [this] {
    if (!file_.empty() && !ReadPcm()) {
      // The file was good when the clip loaded and is gone or cut short
      // now: the clip plays as silence of its length.
      Log::Error(path + ": the sound file can no longer be read; the sound is silent");
      samples_.assign(frames_, 0.0f);
      return;
    }
    if (pcm_.empty()) return;
    const size_t bytes = static_cast<size_t>(bits_ / 8), frameBytes = FrameBytes();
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
