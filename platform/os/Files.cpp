#include "platform/os/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <vector>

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
int SysStat(const char* path, struct stat* st) { return Injected(Op::Stat) ? -1 : ::stat(path, st); }
int SysLstat(const char* path, struct stat* st) { return Injected(Op::Stat) ? -1 : ::lstat(path, st); }
int SysFstat(int fd, struct stat* st) { return Injected(Op::Stat) ? -1 : ::fstat(fd, st); }
int SysLock(int fd) { return Injected(Op::Lock) ? -1 : ::flock(fd, LOCK_EX | LOCK_NB); }
int SysUnlink(const char* path) { return Injected(Op::Unlink) ? -1 : ::unlink(path); }
// A failed close still closes: on Linux the descriptor is gone either way,
// so it is never retried.
int SysClose(int fd) {
  if (Injected(Op::Close)) {
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return ::close(fd);
}
DIR* SysOpenDir(const char* path) { return Injected(Op::Open) ? nullptr : ::opendir(path); }
// The next entry; nullptr at the end (errno 0) or on an error.
dirent* SysReadDir(DIR* dir) {
  errno = 0;
  if (Injected(Op::Read)) return nullptr;
  return ::readdir(dir);
}
int SysCloseDir(DIR* dir) {
  if (Injected(Op::Close)) {
    int err = errno;
    ::closedir(dir);
    errno = err;
    return -1;
  }
  return ::closedir(dir);
}

void CloseQuietly(int fd) { SysClose(fd); }

constexpr std::size_t kRandomChars = 6;

// Creates a new temporary file next to `path` with the usual mode (0666 less
// the umask), named after the writer's process, and locks it for as long as
// it is open. The name has a random part, so two writers never share one.
int CreateTemporary(const std::string& path, std::string& temp) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = random() ^ counter.fetch_add(1);
    temp = path + ".tmp";
    for (std::size_t i = 0; i < kRandomChars; ++i, bits /= 62) temp += kAlphabet[bits % 62];
    temp += "." + std::to_string(::getpid());
    int fd = SysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Without the lock (a file system that has none) the name alone tells
      // the writer's process, which is enough on one machine.
      static_cast<void>(SysLock(fd));
      return fd;
    }
    if (errno != EEXIST) return fd;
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
// directory, or a folder may not be readable; the new content is in place
// either way, so those are not errors. Any other failure (an I/O error) is:
// the replacement may not outlive a power cut.
bool RefusedByTheFileSystem(int err) {
  return err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP || err == EACCES || err == EPERM;
}
Status SyncDirectory(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  int fd = SysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return RefusedByTheFileSystem(errno) ? Status{} : Failure("cannot flush the folder of", path, errno);
  int synced = SysFsync(fd), err = errno;
  int closed = SysClose(fd);
  if (synced != 0 && !RefusedByTheFileSystem(err)) return Failure("cannot flush the folder of", path, err);
  if (closed != 0) return Failure("cannot flush the folder of", path, errno);
  return {};
}

// The temporary files this process is writing now (their lock may not be
// taken yet), so that its own clean-up leaves them alone.
struct LiveTemporaries {
  std::mutex mutex;
  std::set<std::string> names;

  static LiveTemporaries& Get() {
    static LiveTemporaries live;
    return live;
  }
  bool Has(const std::string& name) {
    std::lock_guard lock(mutex);
    return names.count(name) != 0;
  }
};

// Whether the temporary file `full` was left by a
// writer that is gone. A name of the form NAME.tmpXXXXXX.PID tells its
// writer's process: this process's own are left alone while it writes them,
// another living process's always (its writer may not have locked the file
// yet). Otherwise a lock that a writer holds keeps it. The older form
// NAME.tmpXXXXXX has only the lock to go by.
bool WriterGone(const std::string& full, const std::string& rest, Status& failure) {
  if (rest.size() > kRandomChars) {
    const long pid = std::strtol(rest.c_str() + kRandomChars + 1, nullptr, 10);
    if (pid == ::getpid()) {
      if (LiveTemporaries::Get().Has(full)) return false;
    } else if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
      return false;
    }
  }
  int fd = SysOpen(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) failure = Failure("cannot look at", full, errno);
    return false;
  }
  const bool held = SysLock(fd) != 0 && errno == EWOULDBLOCK;
  CloseQuietly(fd);
  return !held;
}

// The part of `name` after "NAME.tmp" when it is a temporary file of
// WriteAtomic for NAME: six letters or digits, then "." and the writer's
// process id, or nothing (the older form).
bool TemporaryName(const std::string& name, const std::string& prefix, std::string& rest) {
  if (name.size() < prefix.size() + kRandomChars || name.compare(0, prefix.size(), prefix) != 0) return false;
  rest = name.substr(prefix.size());
  for (std::size_t i = 0; i < kRandomChars; ++i)
    if (!std::isalnum(static_cast<unsigned char>(rest[i]))) return false;
  if (rest.size() == kRandomChars) return true;
  if (rest[kRandomChars] != '.' || rest.size() == kRandomChars + 1 || rest.size() > kRandomChars + 11) return false;
  for (std::size_t i = kRandomChars + 1; i < rest.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
  return true;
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
  return SysStat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<FileKind> Files::KindOf(const std::string& path) {
  struct stat st {};
  if (SysStat(path.c_str(), &st) == 0) return KindOfMode(st.st_mode);
  int err = errno;
  if (err != ENOENT) return Failure("cannot look at", path, err);
  // Nothing there, or a link to nothing.
  if (SysLstat(path.c_str(), &st) == 0) return S_ISLNK(st.st_mode) ? FileKind::DanglingLink : KindOfMode(st.st_mode);
  err = errno;
  if (err != ENOENT) return Failure("cannot look at", path, err);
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
  if (SysFstat(fd, &st) != 0) return Failure("cannot read", path, errno);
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
  LiveTemporaries& live = LiveTemporaries::Get();
  std::string temp;
  std::unique_lock lock(live.mutex);
  int fd = CreateTemporary(path, temp);
  if (fd < 0) return Failure("cannot create a temporary file for", path, errno);
  live.names.insert(temp);
  lock.unlock();
  // From here on the temporary file is gone, or in place of the file, when
  // this returns; one that cannot be deleted is left to a later clean-up.
  struct Forget {
    LiveTemporaries& live;
    const std::string& temp;
    ~Forget() {
      std::lock_guard lock(live.mutex);
      live.names.erase(temp);
    }
  } forget{live, temp};
  auto fail = [&](const char* what, bool open) {
    int err = errno;
    if (open) CloseQuietly(fd);
    SysUnlink(temp.c_str());
    return Failure(what, path, err);
  };
  if (!WriteAll(fd, content)) return fail("cannot write", true);
  if (SysFsync(fd) != 0) return fail("cannot flush", true);
  if (SysClose(fd) != 0) return fail("cannot close", false);
  if (SysRename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", false);
  return SyncDirectory(path);
}

Status Files::RemoveTemporaries(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  // The folder part of `path` as written, so that names compare with the
  // temporaries' own.
  const auto slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string prefix = path.substr(base.size()) + ".tmp";
  DIR* listing = SysOpenDir(dir.c_str());
  if (!listing) return Failure("cannot list", dir, errno);
  std::vector<std::string> gone;
  Status result;
  std::string rest;
  for (;;) {
    dirent* entry = SysReadDir(listing);
    if (!entry) {
      if (errno != 0) result = Failure("cannot list", dir, errno);
      break;
    }
    const std::string name = entry->d_name;
    if (TemporaryName(name, prefix, rest) && WriterGone(base + name, rest, result)) gone.push_back(base + name);
  }
  if (SysCloseDir(listing) != 0 && result) result = Failure("cannot list", dir, errno);
  for (const std::string& temp : gone)
    if (SysUnlink(temp.c_str()) != 0 && errno != ENOENT) result = Failure("cannot delete", temp, errno);
  return result;
}

Status Files::Delete(const std::string& path) {
  if (SysUnlink(path.c_str()) == 0 || errno == ENOENT) return {};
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
