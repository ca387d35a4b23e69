/*
 * Streams float samples to disk as 16-bit mono PCM: Open writes a header stating no samples,
 * Append converts and adds them, and Close rewrites the header in place with the final count. A
 * failure on the way is kept in failed_, which stops further appends and comes out of Close.
 */
#include "platform/audio/WavWriter.h"

#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"

namespace Sound {
namespace {
// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// The largest data size a RIFF header can state.
constexpr long long kMaxSamples = (0xFFFFFFFFll - 36) / 2;
}  // namespace

WavWriter::~WavWriter() { (void)Close(); }

Engine::Status WavWriter::Open(const std::string& path, int rate) {
  (void)Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return Engine::Error{path + ": cannot write the WAV file"};
  path_ = path;
  rate_ = rate;
  samples_ = 0;
  failed_ = tooLong_ = false;
  WriteHeader();
  if (failed_) {
    std::fclose(file_);
    file_ = nullptr;
    return Engine::Error{path + ": cannot write the WAV file"};
  }
  return {};
}

void WavWriter::WriteHeader() {
  // Append's limit keeps 36 plus these bytes within 32 bits, so neither size wraps.
  uint32_t data = static_cast<uint32_t>(samples_ * 2);
  std::vector<uint8_t> h;
  PutTag(h, "RIFF");
  Put32(h, 36 + data);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, 1);  // mono
  Put32(h, static_cast<uint32_t>(rate_));
  Put32(h, static_cast<uint32_t>(rate_ * 2));
  Put16(h, 2);
  Put16(h, 16);
  PutTag(h, "data");
  Put32(h, data);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
}

void WavWriter::Append(const float* samples, size_t count) {
  if (!file_ || failed_ || count == 0) return;
  // A chunk that would pass the limit is refused whole; what came before stays in the file.
  if (samples_ + static_cast<long long>(count) > kMaxSamples) {
    failed_ = tooLong_ = true;
    return;
  }
  bytes_.clear();
  for (size_t i = 0; i < count; ++i) Put16(bytes_, static_cast<uint16_t>(ToPcm16(samples[i])));
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) failed_ = true;
  samples_ += static_cast<long long>(count);
}

Engine::Status WavWriter::Close() {
  if (!file_) return {};
  // The header states what was written, also after a failure.
  if (std::fseek(file_, 0, SEEK_SET) == 0) WriteHeader();
  else failed_ = true;
  // fclose stands first so that the file is closed even when failed_ is set; flushing its buffer
  // can still fail.
  bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (!ok)
    return Engine::Error{path_ + (tooLong_ ? ": the recording is too long for a WAV file" : ": writing the WAV file failed")};
  return {};
}

}  // namespace Sound
