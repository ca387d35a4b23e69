#pragma once
// Writes mono 16-bit PCM WAV files as samples arrive (the file's sizes are
// filled in by Close).
//
//   Sound::WavWriter wav;
//   if (Engine::Status s = wav.Open("run.wav", 44100); !s) ...  // fails at once on an unwritable path
//   wav.Append(chunk.data(), chunk.size());
//   if (Engine::Status s = wav.Close(); !s) ...                  // the first write failure, if any

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace Sound {

class WavWriter {
public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Closes any file still open first (its failure, if any, is dropped).
  Engine::Status Open(const std::string& path, int rate);
  void Append(const float* samples, size_t count);
  // Succeeds when no file is open.
  Engine::Status Close();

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
