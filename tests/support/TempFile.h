#pragma once
// A file of a test's own in the test's temporary folder, holding the given
// bytes while it lives (the process id in its name keeps test programs that
// run at once apart):
//
//   TempFile file("cut.wav", bytes);
//   auto clip = AudioClip::LoadFromFile(file.path());   // a full path

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFile {
public:
  TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
      : path_(::testing::TempDir() + "/slime_" + std::to_string(::getpid()) + "_" + name) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

private:
  std::string path_;
};
