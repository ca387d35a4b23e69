// The file store against faults of the machine: every system error at open
// and at save, through the fault seam of Files, plus a real lack of file
// descriptors and a real unreadable file. A file the machine keeps from
// being read is never replaced, and the fresh object that stands in for it
// never writes over it until a later open reads it; a save that fails leaves
// the old file whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "SaveFiles.h"
#include "persistence/Device.h"
#include "persistence/File.h"
#include "persistence/FileDelegate.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/os/FileFaults.h"
#include "platform/os/Files.h"
#include "support/Succeeds.h"

using Engine::Application;
using Engine::LogCapture;
using Engine::FileFaults::Op;
using SaveFiles::Notes;
using namespace Vesk;

namespace {

const std::string kDeserializeError = "Can't deserialize, file format not found.\nAttemping create another file... ";
const std::string kKept = R"({"title":"kept","counts":[7]})";

// Loads what an open reads besides the saved file, so that an armed fault
// meets the saved file's own system calls.
void LoadSettings() {
  SaveFiles::RegisterNotes();
  Device::settings().logType = static_cast<LogType>(3);
  Engine::Result<CipherKeys> keys = Cryptography::Keys();
  ASSERT_TRUE(Succeeds(keys));
}

std::string Content(const std::string& path) {
  std::string json;
  return SaveFiles::Decode(path, json) ? json : "";
}

// The last error line, or "".
std::string LastError(const LogCapture& log) {
  std::string last;
  for (const auto& line : log.Lines())
    if (line.level == Engine::LogLevel::Error) last = line.text;
  return last;
}

struct FaultRow {
  std::string name;
  Op op;
  int error;  // 0: a read cut short
  std::string reason() const { return error ? std::strerror(error) : "read cut short"; }
  void Arm() const {
    if (error)
      Engine::FileFaults::FailNext(op, error);
    else
      Engine::FileFaults::ShortReadNext();
  }
};

const int kErrors[] = {EMFILE, ENFILE, EACCES, EIO, ENOMEM, EISDIR, ENOSPC, EROFS};

std::vector<FaultRow> Rows(std::initializer_list<std::pair<const char*, Op>> ops, bool shortRead) {
  std::vector<FaultRow> rows;
  for (const auto& [opName, op] : ops)
    for (int e : kErrors) rows.push_back({std::string(opName) + std::to_string(e), op, e});
  if (shortRead) rows.push_back({"ShortRead", Op::Read, 0});
  return rows;
}

}  // namespace

// Each row: a good file that the machine keeps from being read. It stays as it
// was through the open, an explicit save and the quit save; the error line
// names the path and the reason; a later open reads it, and from then on the
// quit save writes what was read.
TEST(FileFaults, AFileTheMachineCannotReadIsKept) {
  LoadSettings();
  for (const FaultRow& row : Rows({{"Open", Op::Open}, {"Read", Op::Read}}, true)) {
    SCOPED_TRACE(row.name);
    const std::string path = SaveFiles::Path("(Notes)" + row.name + ".zu");
    SaveFiles::Encode(path, kKept);
    const std::string before = SaveFiles::ReadBytes(path);

    LogCapture log;
    row.Arm();
    std::shared_ptr<Notes> stand = File::Open<Notes>(row.name);
    Engine::FileFaults::Clear();
    EXPECT_EQ(stand->title, "untitled");
    EXPECT_EQ(stand->path(), path);
    EXPECT_EQ(log.Count(kDeserializeError), 0);
    const std::string line = LastError(log);
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(row.reason()), std::string::npos) << line;
    EXPECT_EQ(SaveFiles::ReadBytes(path), before);

    log.Clear();
    stand->title = "would overwrite";
    File::Save(*stand);
    EXPECT_EQ(SaveFiles::ReadBytes(path), before);
    EXPECT_NE(LastError(log).find("File not saved: " + path), std::string::npos) << LastError(log);

    std::shared_ptr<Notes> reopened = File::Open<Notes>(row.name);
    EXPECT_EQ(reopened->title, "kept");
    reopened->counts.push_back(8);
  }
  Application::NotifyQuit();
  for (const FaultRow& row : Rows({{"Open", Op::Open}, {"Read", Op::Read}}, true))
    EXPECT_EQ(Content(SaveFiles::Path("(Notes)" + row.name + ".zu")), R"({"title":"kept","counts":[7,8]})") << row.name;
}

// Each row: a save that fails part way. The old file is whole, nothing is left
// beside it, the error line names the path and the reason, and the next save
// goes through.
TEST(FileFaults, AFailedSaveKeepsTheOldFile) {
  LoadSettings();
  for (const FaultRow& row :
       Rows({{"Open", Op::Open}, {"Write", Op::Write}, {"Fsync", Op::Fsync}, {"Rename", Op::Rename}}, false)) {
    SCOPED_TRACE(row.name);
    const std::string path = SaveFiles::Path("(Notes)" + row.name + ".zu");
    SaveFiles::Encode(path, kKept);
    std::shared_ptr<Notes> notes = File::Open<Notes>(row.name);
    ASSERT_EQ(notes->title, "kept");
    const std::string before = SaveFiles::ReadBytes(path);
    const std::size_t entries = EntryCount(SaveFiles::DataDir());

    LogCapture log;
    notes->title = "changed";
    row.Arm();
    File::Save(*notes);
    Engine::FileFaults::Clear();
    EXPECT_EQ(SaveFiles::ReadBytes(path), before);
    EXPECT_EQ(EntryCount(SaveFiles::DataDir()), entries);
    const std::string line = LastError(log);
    EXPECT_NE(line.find("File not saved: "), std::string::npos) << line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(row.reason()), std::string::npos) << line;

    File::Save(*notes);
    EXPECT_EQ(Content(path), R"({"title":"changed","counts":[7]})");
  }
}

// A fresh file that cannot be written at the first open: nothing is kept, so
// nothing is held, and a later save writes the file.
TEST(FileFaults, AFirstOpenThatCannotWriteHoldsNothing) {
  LoadSettings();
  const std::string path = SaveFiles::Path("(Notes)Fresh.zu");
  LogCapture log;
  Engine::FileFaults::FailNext(Op::Write, ENOSPC);
  std::shared_ptr<Notes> notes = File::Open<Notes>("Fresh");
  EXPECT_NE(LastError(log).find(std::strerror(ENOSPC)), std::string::npos) << LastError(log);
  EXPECT_FALSE(Engine::Files::Exists(path));
  notes->title = "later";
  File::Save(*notes);
  EXPECT_EQ(Content(path), R"({"title":"later","counts":[]})");
}

// The real thing: every file descriptor in use.
TEST(FileFaults, NoFileDescriptorsLeftKeepsTheFile) {
  LoadSettings();
  const std::string path = SaveFiles::Path("(Notes).zu");
  SaveFiles::Encode(path, kKept);
  // One open and save with descriptors to spare first: the sanitizers check
  // a virtual call's type once per type, through a pipe of their own, which
  // they cannot make once every descriptor is in use.
  File::Save(*File::Open<Notes>(""));
  const std::string before = SaveFiles::ReadBytes(path);

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> used;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) used.push_back(fd);
  ASSERT_EQ(errno, EMFILE);

  LogCapture log;
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  File::Save(*notes);
  for (int fd : used) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

  EXPECT_EQ(notes->title, "untitled");
  EXPECT_EQ(log.Count(kDeserializeError), 0);
  EXPECT_TRUE(
      log.Contains("File not opened, a fresh object is used and the file is kept as it is until it opens: "
                   "cannot open " +
                   path + ": " + std::strerror(EMFILE)))
      << testing::PrintToString(log.Texts());
  EXPECT_EQ(SaveFiles::ReadBytes(path), before);
  EXPECT_EQ(File::Open<Notes>("")->title, "kept");
}

// The real thing: a file its user may not read, in a folder the user may
// write. Dropping privileges needs root.
TEST(FileFaults, AnUnreadableFileIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as an unprivileged user";
  LoadSettings();
  const std::string dir = SaveFiles::DataDir();
  const std::string path = SaveFiles::Path("(Notes).zu");
  SaveFiles::Encode(path, kKept);
  const std::string before = SaveFiles::ReadBytes(path);
  ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);

  int result = SaveFiles::AsUnprivilegedUser([&] {
    LogCapture log;
    std::shared_ptr<Notes> notes = File::Open<Notes>("");
    if (notes->title != "untitled" || log.Count(kDeserializeError) != 0) return 1;
    const std::string line = LastError(log);
    if (line.find(path) == std::string::npos || line.find("Permission denied") == std::string::npos) return 2;
    notes->title = "would overwrite";
    File::Save(*notes);
    Application::NotifyQuit();
    return 0;
  });
  ::chmod(dir.c_str(), 0700);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(SaveFiles::ReadBytes(path), before);
}
