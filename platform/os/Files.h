#pragma once
// Whole-file access on the local file system.
//
//   std::string text, error;
//   if (!Files::Read(path, text, error)) Log::Error(error);
//   if (!Files::WriteAtomic(path, bytes, error)) Log::Error(error);
//
// Every operation reports success or failure and fills `error` with a text
// that names the path and the cause; none of them throws.
//
// WriteAtomic never leaves a half-written file behind: the new content goes
// to a temporary file in the same directory, is flushed to the disk, and only
// then renamed over the old file, so a reader (or a restart after a crash)
// sees either the whole old content or the whole new one. A crash between
// the write and the rename can leave the temporary file ("NAME.tmp" followed
// by six random characters) next to the target; the target itself is intact.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Files {
public:
  // True when `path` names an existing regular file.
  static bool Exists(const std::string& path);

  // Reads the whole file into `content`. A file larger than `maxBytes` is a
  // failure, and nothing beyond its size (or the limit) is allocated.
  static bool Read(const std::string& path, std::string& content, std::string& error,
                   std::size_t maxBytes = SIZE_MAX);

  // Replaces the file at `path` with `content` atomically (see above). The
  // directory must exist.
  static bool WriteAtomic(const std::string& path, std::string_view content, std::string& error);

  // Deletes the temporary files that interrupted WriteAtomic calls for `path`
  // left behind. Only for when no other writer of `path` can be running
  // (for example when the program opens its saved files at start-up).
  static bool RemoveTemporaries(const std::string& path, std::string& error);

  // Deletes the file at `path`. A file that does not exist is not an error.
  static bool Delete(const std::string& path, std::string& error);

  // Creates `path` and every missing parent directory. An existing directory
  // is not an error.
  static bool CreateDirectories(const std::string& path, std::string& error);
};

}  // namespace Engine
