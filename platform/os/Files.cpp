#include "platform/os/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

std::string Failure(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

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
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  CloseQuietly(fd);
}

}  // namespace

bool Files::Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::Read(const std::string& path, std::string& content, std::string& error, std::size_t maxBytes) {
  content.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Failure("cannot open", path, errno);
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    error = Failure("cannot read", path, errno);
    CloseQuietly(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "cannot read " + path + ": not a regular file";
    CloseQuietly(fd);
    return false;
  }
  auto size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes) {
    error = "cannot read " + path + ": file is " + std::to_string(size) + " bytes, more than the limit of " +
            std::to_string(maxBytes);
    CloseQuietly(fd);
    return false;
  }
  // The size is a hint only: the file may change while it is read, so the
  // loop runs to the end of the file and keeps to the limit on its own.
  content.reserve(size);
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Failure("cannot read", path, errno);
      content.clear();
      CloseQuietly(fd);
      return false;
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > maxBytes - content.size()) {
      error = "cannot read " + path + ": file grew beyond the limit of " + std::to_string(maxBytes) + " bytes";
      content.clear();
      CloseQuietly(fd);
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  CloseQuietly(fd);
  return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view content, std::string& error) {
  std::string temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) {
    error = Failure("cannot create a temporary file for", path, errno);
    return false;
  }
  auto fail = [&](const char* what) {
    int err = errno;
    CloseQuietly(fd);
    ::unlink(temp.c_str());
    error = Failure(what, path, err);
    return false;
  };
  if (!WriteAll(fd, content)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    error = Failure("cannot close", path, err);
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    error = Failure("cannot replace", path, err);
    return false;
  }
  SyncDirectory(DirectoryOf(path));
  return true;
}

bool Files::RemoveTemporaries(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const std::string dir = DirectoryOf(path);
  const std::string prefix = fs::path(path).filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) {
    error = "cannot list " + dir + ": " + ec.message();
    return false;
  }
  bool ok = true;
  for (; it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
      error = Failure("cannot delete", it->path().string(), errno);
      ok = false;
    }
  }
  if (ec) {
    error = "cannot list " + dir + ": " + ec.message();
    return false;
  }
  return ok;
}

bool Files::Delete(const std::string& path, std::string& error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = Failure("cannot delete", path, errno);
  return false;
}

bool Files::CreateDirectories(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    error = "cannot create directory " + path + ": " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(path, ec)) {
    error = "cannot create directory " + path + ": a file of that name is in the way";
    return false;
  }
  return true;
}

}  // namespace Engine
