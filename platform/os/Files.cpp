#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/os/FileFaults.h"

namespace Engine {
namespace {

using FileFaults::Op;

Error Failure(const std::string& what, const std::string& path, int err) {
  return Error::FromErrno(err, what + " " + path);
}

// The system calls, each through the test seam: an armed fault sets errno
// and fails the call instead.
bool Injected(Op op) {
  if (int err = FileFaults::Take(op)) {
    errno = err;
    return true;
  }
  return false;
}
int SysOpen(const char* path, int flags, mode_t mode = 0) {
  return Injected(Op::Open) ? -1 : ::open(path, flags, mode);
}
ssize_t SysRead(int fd, void* buffer, std::size_t size) {
  if (Injected(Op::Read)) return -1;
  if (FileFaults::TakeShortRead()) return 0;
  return ::read(fd, buffer, size);
}
ssize_t SysWrite(int fd, const void* data, std::size_t size) {
  return Injected(Op::Write) ? -1 : ::write(fd, data, size);
}
int SysFsync(int fd) { return Injected(Op::Fsync) ? -1 : ::fsync(fd); }
int SysRename(const char* from, const char* to) { return Injected(Op::Rename) ? -1 : ::rename(from, to); }

// A failed close is not retried: on Linux the descriptor is gone either way.
void CloseQuietly(int fd) { ::close(fd); }

// Creates a new temporary file next to `path` with the usual mode (0666 less
// the umask). The name has a random part, so two writers never share one.
int CreateTemporary(const std::string& path, std::string& temp) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = random() ^ counter.fetch_add(1);
    temp = path + ".tmp";
    for (int i = 0; i < 6; ++i, bits /= 62) temp += kAlphabet[bits % 62];
    int fd = SysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = SysWrite(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the new content is in place either way, so that is not an error.
void SyncDirectory(const std::string& dir) {
  int fd = SysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  CloseQuietly(fd);
}

Error NotRegular(const std::string& path, FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return Failure("cannot read", path, ENOENT);
    case FileKind::Directory:
      return Failure("cannot read", path, EISDIR);
    case FileKind::DanglingLink:
      return Error{"cannot read " + path + ": it is a symbolic link to nothing", ENOENT};
    default:
      return Error{"cannot read " + path + ": it is a FIFO, a device or a socket, not a regular file", EINVAL};
  }
}

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  return FileKind::Other;
}

}  // namespace

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<FileKind> Files::KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return KindOfMode(st.st_mode);
  int err = errno;
  if (err != ENOENT) return Failure("cannot look at", path, err);
  // Nothing there, or a link to nothing.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return FileKind::DanglingLink;
  return FileKind::Missing;
}

Result<std::string> Files::Read(const std::string& path, std::size_t maxBytes) {
  int fd = SysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Failure("cannot open", path, errno);
  struct Closer {
    int fd;
    ~Closer() { CloseQuietly(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failure("cannot read", path, errno);
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; a regular
  // file reads the same either way.
  if (!S_ISREG(st.st_mode)) return NotRegular(path, KindOfMode(st.st_mode));
  auto size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes)
    return Error{"cannot read " + path + ": file is " + std::to_string(size) + " bytes, more than the limit of " +
                 std::to_string(maxBytes)};
  // Writers replace the file by renaming a new one over it, so the file
  // opened here keeps its size; a read that ends early is a fault of the
  // machine, not a shorter file. Reading goes on to the end of the file and
  // keeps to the limit on its own.
  std::string content;
  content.reserve(size);
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = SysRead(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure("cannot read", path, errno);
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - content.size())
      return Error{"cannot read " + path + ": file grew beyond the limit of " + std::to_string(maxBytes) + " bytes"};
    content.append(buffer, static_cast<std::size_t>(n));
  }
  if (content.size() < size)
    return Error{"cannot read " + path + ": read cut short after " + std::to_string(content.size()) + " of " +
                     std::to_string(size) + " bytes",
                 EIO};
  return content;
}

Status Files::WriteAtomic(const std::string& path, std::string_view content) {
  std::string temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) return Failure("cannot create a temporary file for", path, errno);
  auto fail = [&](const char* what) {
    int err = errno;
    CloseQuietly(fd);
    ::unlink(temp.c_str());
    return Failure(what, path, err);
  };
  if (!WriteAll(fd, content)) return fail("cannot write");
  if (SysFsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Failure("cannot close", path, err);
  }
  if (SysRename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Failure("cannot replace", path, err);
  }
  SyncDirectory(DirectoryOf(path));
  return {};
}

Status Files::RemoveTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string dir = DirectoryOf(path);
  const std::string prefix = fs::path(path).filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return Error{"cannot list " + dir + ": " + ec.message(), ec.value()};
  Status result;
  for (; it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT)
      result = Failure("cannot delete", it->path().string(), errno);
  }
  if (ec) return Error{"cannot list " + dir + ": " + ec.message(), ec.value()};
  return result;
}

Status Files::Delete(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return Failure("cannot delete", path, errno);
}

Status Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Error{"cannot create directory " + path + ": " + ec.message(), ec.value()};
  if (!std::filesystem::is_directory(path, ec))
    return Error{"cannot create directory " + path + ": a file of that name is in the way", EEXIST};
  return {};
}

Status Files::CreateWritableDirectory(const std::string& path) {
  if (Status made = CreateDirectories(path); !made) return made;
  if (::access(path.c_str(), W_OK | X_OK) != 0) return Failure("cannot write into", path, errno);
  return {};
}

}  // namespace Engine
