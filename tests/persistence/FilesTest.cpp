// Whole-file access: reading with a size limit, atomic replacement (also
// under SIGKILL at random moments), deletion, directories; and worker jobs.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "TempDir.h"
#include "platform/os/Files.h"
#include "platform/os/Threads.h"

using Engine::Files;
using Engine::Threads;

TEST(Files, WriteThenReadGivesTheBytesBack) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  std::string bytes("\0\x01\xFFtext\n\r", 9);
  ASSERT_TRUE(Files::WriteAtomic(path, bytes).ok());
  EXPECT_TRUE(Files::Exists(path));
  EXPECT_EQ(Files::Read(path).value_or("?"), bytes);
  // Replacing a longer file with a shorter one leaves nothing of the old.
  ASSERT_TRUE(Files::WriteAtomic(path, "ab").ok());
  EXPECT_EQ(Files::Read(path).value_or("?"), "ab");
  ASSERT_TRUE(Files::WriteAtomic(path, "").ok());
  EXPECT_EQ(Files::Read(path).value_or("?"), "");
  // No temporary file is left behind.
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(Files, WrittenFileHasTheUsualMode) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("f"), "x").ok());
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("f").c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(Files, FailuresNameThePathAndTouchNothing) {
  TempDir dir;
  EXPECT_FALSE(Files::Exists(dir.File("absent")));
  auto absent = Files::Read(dir.File("absent"));
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.error().message.find(dir.File("absent")), std::string::npos) << absent.error().message;
  EXPECT_EQ(absent.error().code, ENOENT);

  EXPECT_FALSE(Files::Exists(dir.Path()));  // a directory is not a file
  EXPECT_EQ(Files::Read(dir.Path()).error().code, EISDIR);

  Engine::Status written = Files::WriteAtomic(dir.File("missing/dir/f"), "x");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("missing/dir/f"), std::string::npos) << written.error().message;
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(Files, ReadKeepsToTheSizeLimit) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir.File("f"), std::string(100, 'x')).ok());
  EXPECT_EQ(Files::Read(dir.File("f"), 100).value_or("").size(), 100u);
  auto over = Files::Read(dir.File("f"), 99);
  ASSERT_FALSE(over);
  EXPECT_NE(over.error().message.find("limit"), std::string::npos) << over.error().message;
}

TEST(Files, DeleteAndCreateDirectories) {
  TempDir dir;
  ASSERT_TRUE(Files::CreateDirectories(dir.File("a/b/c")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
  EXPECT_TRUE(Files::CreateDirectories(dir.File("a/b/c")).ok());  // already there
  ASSERT_TRUE(Files::WriteAtomic(dir.File("a/f"), "x").ok());
  Engine::Status inTheWay = Files::CreateDirectories(dir.File("a/f"));  // a file is in the way
  ASSERT_FALSE(inTheWay);
  EXPECT_FALSE(inTheWay.error().message.empty());

  ASSERT_TRUE(Files::Delete(dir.File("a/f")).ok());
  EXPECT_FALSE(Files::Exists(dir.File("a/f")));
  EXPECT_TRUE(Files::Delete(dir.File("a/f")).ok()) << "an absent file is not an error";
  EXPECT_FALSE(Files::Delete(dir.File("a/b")).ok());  // a directory is not deleted
}

// How far a forked writer got, in memory shared with the test: the writes it
// began and the writes it finished. A kill with more begun than finished
// landed while a write was under way.
struct WriterMarks {
  std::atomic<unsigned> begun{0};
  std::atomic<unsigned> finished{0};
};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the marks are shared between processes");

// The marks in an anonymous shared mapping, which a forked child shares.
class SharedMarks {
public:
  SharedMarks() {
    void* at = ::mmap(nullptr, sizeof(WriterMarks), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED) marks_ = new (at) WriterMarks;
  }
  ~SharedMarks() {
    if (marks_) ::munmap(marks_, sizeof(WriterMarks));
  }
  SharedMarks(const SharedMarks&) = delete;
  SharedMarks& operator=(const SharedMarks&) = delete;

  WriterMarks* get() const { return marks_; }

private:
  WriterMarks* marks_ = nullptr;
};

// A writer is killed with SIGKILL at random moments; after every kill the
// file holds the whole of one of the contents it was writing, never a mix,
// a truncation or nothing. Kills that came between two writes test nothing,
// so the test counts those that came during one, and fails without any.
TEST(Files, AtomicWriteSurvivesSigkill) {
  TempDir dir;
  SharedMarks shared;
  WriterMarks* marks = shared.get();
  ASSERT_NE(marks, nullptr);
  int landed = 0;
  const std::string path = dir.File("(PlayerPrefs).zu");
  // Large enough that a kill often lands inside a write.
  const std::string contents[] = {std::string(1 << 20, 'A'), std::string((1 << 20) + 7, 'B'), std::string(300000, 'C')};
  ASSERT_TRUE(Files::WriteAtomic(path, contents[0]).ok());

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  for (int round = 0; round < 20; ++round) {
    marks->begun = 0;
    marks->finished = 0;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 0;; ++i) {
        marks->begun.fetch_add(1);
        if (!Files::WriteAtomic(path, contents[i % 3])) ::_exit(3);
        marks->finished.fetch_add(1);
      }
    }
    ::usleep(static_cast<useconds_t>(1000 + delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
    landed += marks->begun > marks->finished;

    auto read = Files::Read(path);
    ASSERT_TRUE(read) << "round " << round << ": " << read.error().message;
    const std::string& content = *read;
    bool whole = content == contents[0] || content == contents[1] || content == contents[2];
    EXPECT_TRUE(whole) << "round " << round << ": " << content.size() << " bytes of mixed content";
  }

  EXPECT_GT(landed, 0) << "no kill of 20 came while a write was under way";

  // What the killed writers left behind is cleared, and only that.
  ASSERT_TRUE(Files::WriteAtomic(dir.File("other.zu"), "x").ok());
  ASSERT_TRUE(Files::WriteAtomic(dir.File("(PlayerPrefs).zu.tmp-notes.txt"), "x").ok());
  ASSERT_TRUE(Files::RemoveTemporaries(path).ok());
  EXPECT_EQ(EntryCount(dir.Path()), 3u);
  EXPECT_TRUE(Files::Exists(path));
}

TEST(Threads, RunsTheJobOnAnotherThreadAndWaits) {
  std::thread::id worker;
  int value = 0;
  ASSERT_TRUE(Threads::RunAndJoin([&] {
                worker = std::this_thread::get_id();
                value = 42;
              }).ok());
  EXPECT_EQ(value, 42);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Threads, AnEscapingErrorIsReportedNotFatal) {
  Engine::Status thrown = Threads::RunAndJoin([] { throw std::runtime_error("disk full"); });
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error().message, "disk full");
  Engine::Status odd = Threads::RunAndJoin([] { throw 7; });
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().message, "unknown error");
}
