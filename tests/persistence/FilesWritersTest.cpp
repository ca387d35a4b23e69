// Several writers of one file at once, as two games on one data folder or a
// game and the slime-save tool: a clean-up removes only the temporary files
// whose writer is gone, so no writer loses a save to another's clean-up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "SaveFiles.h"
#include "TempDir.h"
#include "platform/os/Files.h"

using Engine::Files;

namespace {

// A child process that waits until it is told to end (by closing `release`),
// holding a lock on `lockFile` when one is named.
struct Waiting {
  pid_t pid = -1;
  int release = -1;

  explicit Waiting(const std::string& lockFile = "") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[1]);
      ::close(ready[0]);
      if (!lockFile.empty()) {
        int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      }
      char c = 0;
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      while (::read(fds[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(fds[0]);
    ::close(ready[1]);
    char c;
    if (::read(ready[0], &c, 1) != 1) pid = -1;
    ::close(ready[0]);
    release = fds[1];
  }
  ~Waiting() {
    ::close(release);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
};

pid_t GonePid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace

TEST(FilesWriters, ACleanUpRemovesOnlyTheTemporariesOfWritersThatAreGone) {
  TempDir dir;
  const std::string file = dir.File("(PlayerPrefs).zu");
  const std::string gone = std::to_string(GonePid());
  const std::string lockedOld = file + ".tmpLock01", lockedGone = file + ".tmpLock02." + gone;
  for (const std::string& f : {lockedOld, lockedGone}) SaveFiles::WriteBytes(f, "being written");
  Waiting running;
  Waiting holder(lockedOld), holder2(lockedGone);
  ASSERT_GT(running.pid, 0);
  ASSERT_GT(holder.pid, 0);
  ASSERT_GT(holder2.pid, 0);
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".tmpAbCd12." + gone, true},                          // its process has ended
      {".tmpAbCd13", true},                                  // the older form, not locked
      {".tmpAbCd14." + std::to_string(::getpid()), true},    // this process's, not being written
      {".tmpAbCd15." + std::to_string(running.pid), false},  // a running process's
      {".tmpLock01", false},                                 // locked by its writer
      {".tmpLock02." + gone, false},                         // locked: a writer another system can see
      {".tmp-notes.txt", false},                             // not a temporary of WriteAtomic
      {".tmpAbCd1", false},                                  // too short
      {".tmpAbCd16.12x", false},                             // not a process id
      {".tmpAb-d17." + gone, false},                         // not six letters or digits
  };
  for (const Case& c : cases)
    if (!std::filesystem::exists(file + c.name)) SaveFiles::WriteBytes(file + c.name, "half a file");
  SaveFiles::WriteBytes(dir.File("other.zu.tmpAbCd12." + gone), "another file's");
  ASSERT_TRUE(Files::RemoveTemporaries(file).ok());
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(file + c.name), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::exists(dir.File("other.zu.tmpAbCd12." + gone)));
}

// A writer in another process and one in this process save over and over
// while this process cleans up after writers as fast as it can: every save
// lands.
TEST(FilesWriters, WritersAndCleanUpsLoseNoSave) {
  TempDir dir;
  const std::string file = dir.File("(PlayerPrefs).zu");
  const std::string content(64 * 1024, 'x');
  constexpr int kSaves = 200;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    for (int i = 0; i < kSaves; ++i) failed += !Files::WriteAtomic(file, content).ok();
    ::_exit(failed > 100 ? 100 : failed);
  }
  std::atomic<bool> done{false};
  std::atomic<int> failedHere{0};
  std::string firstFailure;
  std::thread writer([&] {
    for (int i = 0; i < kSaves; ++i) {
      Engine::Status s = Files::WriteAtomic(file, content);
      if (!s && failedHere++ == 0) firstFailure = s.error().message;
    }
    done = true;
  });
  int status = 0;
  for (bool ended = false; !ended || !done;) {
    static_cast<void>(Files::RemoveTemporaries(file));
    ended = ended || ::waitpid(child, &status, WNOHANG) == child;
  }
  writer.join();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves lost by the other process";
  EXPECT_EQ(failedHere, 0) << firstFailure;
  EXPECT_EQ(Files::Read(file).value_or("?"), content);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}
