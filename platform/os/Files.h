#pragma once
// Whole-file access on the local file system.
//
//   Result<std::string> bytes = Files::Read(path);
//   if (!bytes) Log::Error(bytes.error().message);   // names the path and the cause
//   if (Status s = Files::WriteAtomic(path, *bytes); !s) ...
//   Result<FileKind> kind = Files::KindOf(path);     // what is there, before opening it
//
// Every operation returns a Result or Status (platform/base/Result.h) whose
// error names the path and the cause, with the system's errno in `code` when
// the system reported it; none throws. Tests can make the system calls fail
// through FileFaults.h.
//
// WriteAtomic never leaves a half-written file behind: the new content goes
// to a temporary file in the same directory, is flushed to the disk, and only
// then renamed over the old file, so a reader (or a restart after a crash)
// sees either the whole old content or the whole new one. A crash between
// the write and the rename can leave the temporary file next to the target
// ("NAME.tmp", six random letters or digits, "." and the writer's process
// id); the target itself is intact. The writer holds a lock on its
// temporary file while it writes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace Engine {

// What a path names. A symbolic link counts as what it points to; one that
// points nowhere is DanglingLink.
enum class FileKind { Missing, Regular, Directory, DanglingLink, Other };

class Files {
public:
  // True when `path` names an existing regular file.
  static bool Exists(const std::string& path);

  // What `path` names, without opening it. An error when the system cannot
  // tell (permission denied on a folder of the path, an I/O error...).
  static Result<FileKind> KindOf(const std::string& path);

  // The whole file. A file larger than `maxBytes` is a failure, and nothing
  // beyond its size (or the limit) is allocated. A read that ends before the
  // size the file had when it was opened is a failure ("read cut short").
  static Result<std::string> Read(const std::string& path, std::size_t maxBytes = SIZE_MAX);

  // Replaces the file at `path` with `content` atomically (see above). The
  // directory must exist.
  static Status WriteAtomic(const std::string& path, std::string_view content);

  // Deletes the temporary files that interrupted WriteAtomic calls for `path`
  // left behind: those whose writer is gone (its process has ended, and no
  // lock is held on the file). A writer that runs now, in this process or
  // another, keeps its temporary file, so this is safe at any time.
  static Status RemoveTemporaries(const std::string& path);

  // Deletes the file at `path`. A file that does not exist is not an error.
  static Status Delete(const std::string& path);

  // Creates `path` and every missing parent directory. An existing directory
  // is not an error.
  static Status CreateDirectories(const std::string& path);

  // Creates `path` like CreateDirectories and checks that files can be made
  // in it; the error gives the system's reason (no permission, a read-only
  // file system).
  static Status CreateWritableDirectory(const std::string& path);
};

}  // namespace Engine
