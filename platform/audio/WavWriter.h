#pragma once
// Writes mono 16-bit PCM WAV files as samples arrive (the file's sizes are
// filled in by Close).
//
//   Sound::WavWriter wav;
//   std::string error;
//   if (!wav.Open("run.wav", 44100, error)) ...     // fails at once on an unwritable path
//   wav.Append(chunk.data(), chunk.size());
//   if (!wav.Close(error)) ...

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Sound {

class WavWriter {
public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int rate, std::string& error);
  void Append(const float* samples, size_t count);
  bool Close(std::string& error);

  bool isOpen() const { return file_ != nullptr; }
  long long samplesWritten() const { return samples_; }

private:
  void WriteHeader();
  std::FILE* file_ = nullptr;
  std::string path_;
  int rate_ = 44100;
  long long samples_ = 0;
  bool failed_ = false;
  bool tooLong_ = false;
  std::vector<uint8_t> bytes_;  // the samples being appended, as PCM
};

}  // namespace Sound
