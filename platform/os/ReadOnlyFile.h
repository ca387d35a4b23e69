#pragma once
// A file opened for reading through the C library, as the asset loaders
// read: a few bytes from its start, bytes at an offset, its size, or the
// whole of it. Closed when it goes.
//
//   ReadOnlyFile f(path);
//   if (!f) ...                                   // could not be opened
//   size_t got = f.ReadAt(0, head, sizeof head);  // fewer at the file's end
//   std::optional<std::string> all = f.ReadAll(); // empty on a read error
//
// The asset folder is the game's to read only; the saved files' access with
// its fault seam is Files.h.

#include <cstddef>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

namespace Engine {

class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  explicit operator bool() const { return file_ != nullptr; }

  // Reads up to `n` bytes at `offset` into `out`; the number read.
  std::size_t ReadAt(std::size_t offset, void* out, std::size_t n);
  // The file's size in bytes; 0 when the system cannot tell.
  std::size_t Size();
  // Every byte from the start to the end.
  std::optional<std::string> ReadAll();

private:
  std::FILE* file_ = nullptr;
};

}  // namespace Engine
