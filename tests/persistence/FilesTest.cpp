// Whole-file access: reading with a size limit, atomic replacement (also
// under SIGKILL at random moments), deletion, directories; and worker jobs.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TempDir.h"
#include "platform/os/Files.h"
#include "platform/os/Threads.h"

using Engine::Files;
using Engine::Threads;

TEST(Files, WriteThenReadGivesTheBytesBack) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  std::string bytes("\0\x01\xFFtext\n\r", 9);
  std::string error, back;
  ASSERT_TRUE(Files::WriteAtomic(path, bytes, error)) << error;
  EXPECT_TRUE(Files::Exists(path));
  ASSERT_TRUE(Files::Read(path, back, error)) << error;
  EXPECT_EQ(back, bytes);
  // Replacing a longer file with a shorter one leaves nothing of the old.
  ASSERT_TRUE(Files::WriteAtomic(path, "ab", error)) << error;
  ASSERT_TRUE(Files::Read(path, back, error)) << error;
  EXPECT_EQ(back, "ab");
  ASSERT_TRUE(Files::WriteAtomic(path, "", error)) << error;
  ASSERT_TRUE(Files::Read(path, back, error)) << error;
  EXPECT_EQ(back, "");
  // No temporary file is left behind.
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(Files, WrittenFileHasTheUsualMode) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("f"), "x", error)) << error;
  struct stat st{};
  ASSERT_EQ(::stat(dir.File("f").c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(Files, FailuresNameThePathAndTouchNothing) {
  TempDir dir;
  std::string content = "stale", error;
  EXPECT_FALSE(Files::Exists(dir.File("absent")));
  EXPECT_FALSE(Files::Read(dir.File("absent"), content, error));
  EXPECT_TRUE(content.empty());
  EXPECT_NE(error.find(dir.File("absent")), std::string::npos) << error;

  EXPECT_FALSE(Files::Exists(dir.Path()));  // a directory is not a file
  EXPECT_FALSE(Files::Read(dir.Path(), content, error));

  EXPECT_FALSE(Files::WriteAtomic(dir.File("missing/dir/f"), "x", error));
  EXPECT_NE(error.find("missing/dir/f"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(Files, ReadKeepsToTheSizeLimit) {
  TempDir dir;
  std::string error, content;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("f"), std::string(100, 'x'), error)) << error;
  EXPECT_TRUE(Files::Read(dir.File("f"), content, error, 100));
  EXPECT_EQ(content.size(), 100u);
  EXPECT_FALSE(Files::Read(dir.File("f"), content, error, 99));
  EXPECT_TRUE(content.empty());
  EXPECT_NE(error.find("limit"), std::string::npos) << error;
}

TEST(Files, DeleteAndCreateDirectories) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(Files::CreateDirectories(dir.File("a/b/c"), error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
  EXPECT_TRUE(Files::CreateDirectories(dir.File("a/b/c"), error)) << error;  // already there
  ASSERT_TRUE(Files::WriteAtomic(dir.File("a/f"), "x", error)) << error;
  EXPECT_FALSE(Files::CreateDirectories(dir.File("a/f"), error));  // a file is in the way
  EXPECT_FALSE(error.empty());

  ASSERT_TRUE(Files::Delete(dir.File("a/f"), error)) << error;
  EXPECT_FALSE(Files::Exists(dir.File("a/f")));
  EXPECT_TRUE(Files::Delete(dir.File("a/f"), error)) << "an absent file is not an error";
  EXPECT_FALSE(Files::Delete(dir.File("a/b"), error));  // a directory is not deleted
}

// A writer is killed with SIGKILL at random moments; after every kill the
// file holds the whole of one of the contents it was writing, never a mix,
// a truncation or nothing.
TEST(Files, AtomicWriteSurvivesSigkill) {
  TempDir dir;
  const std::string path = dir.File("(PlayerPrefs).zu");
  // Large enough that a kill often lands inside a write.
  const std::string contents[] = {std::string(1 << 20, 'A'), std::string((1 << 20) + 7, 'B'),
                                  std::string(300000, 'C')};
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic(path, contents[0], error)) << error;

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  for (int round = 0; round < 20; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string childError;
      for (unsigned i = 0;; ++i)
        if (!Files::WriteAtomic(path, contents[i % 3], childError)) ::_exit(3);
    }
    ::usleep(static_cast<useconds_t>(1000 + delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    std::string content;
    ASSERT_TRUE(Files::Read(path, content, error)) << "round " << round << ": " << error;
    bool whole = content == contents[0] || content == contents[1] || content == contents[2];
    EXPECT_TRUE(whole) << "round " << round << ": " << content.size() << " bytes of mixed content";
  }

  // What the killed writers left behind is cleared, and only that.
  ASSERT_TRUE(Files::WriteAtomic(dir.File("other.zu"), "x", error)) << error;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("(PlayerPrefs).zu.tmp-notes.txt"), "x", error)) << error;
  ASSERT_TRUE(Files::RemoveTemporaries(path, error)) << error;
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
  EXPECT_TRUE(Files::Exists(path));
}

TEST(Threads, RunsTheJobOnAnotherThreadAndWaits) {
  std::thread::id worker;
  int value = 0;
  std::string error;
  ASSERT_TRUE(Threads::RunAndJoin(
      [&] {
        worker = std::this_thread::get_id();
        value = 42;
      },
      error));
  EXPECT_EQ(value, 42);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Threads, AnEscapingErrorIsReportedNotFatal) {
  std::string error;
  EXPECT_FALSE(Threads::RunAndJoin([] { throw std::runtime_error("disk full"); }, error));
  EXPECT_EQ(error, "disk full");
  EXPECT_FALSE(Threads::RunAndJoin([] { throw 7; }, error));
  EXPECT_EQ(error, "unknown error");
}
