/*
 * Reads a file through one C stream whose position its methods share. Reading and sizing both seek
 * first, so they can be called in any order, and each gives zero or nullopt when the file could
 * not be opened.
 */
#include "platform/os/ReadOnlyFile.h"

namespace Engine {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

ReadOnlyFile::~ReadOnlyFile() {
  if (file_) std::fclose(file_);
}

std::size_t ReadOnlyFile::ReadAt(std::size_t offset, void* out, std::size_t n) {
  if (!file_ || offset > static_cast<std::size_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
    return 0;
  return std::fread(out, 1, n, file_);
}

std::size_t ReadOnlyFile::Size() {
  if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file_);
  return end > 0 ? static_cast<std::size_t>(end) : 0;
}

std::optional<std::string> ReadOnlyFile::ReadAll() {
  if (!file_ || std::fseek(file_, 0, SEEK_SET) != 0) return std::nullopt;
  std::string all;
  char chunk[16384];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file_);
    all.append(chunk, got);
    // A short chunk means the end or an error; ferror below tells which.
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file_)) return std::nullopt;
  return all;
}

}  // namespace Engine
