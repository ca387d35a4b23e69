// Every I/O step of a save and of an open, one at a time: the store runs the
// job once per system call it makes (call 1, call 2, ... to the last),
// failing that one call with EIO (ENOSPC for a write), again with every call
// from it on failing, and, in a child process, ending the process at it.
// After each run the file holds exactly the old or the new content, never a
// fresh, a mixed or a missing one, and a failure that kept the new content
// out is reported; after each run the next open and save go through and
// leave no temporary file behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "SaveFiles.h"
#include "persistence/Device.h"
#include "persistence/File.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/os/FileFaults.h"
#include "support/Succeeds.h"

using Engine::Application;
using Engine::LogCapture;
using SaveFiles::Notes;
using namespace Vesk;
namespace Faults = Engine::FileFaults;

namespace {

const std::string kOld = R"({"title":"old","counts":[1]})";
const std::string kNew = R"({"title":"new","counts":[1,2]})";
const std::string kFresh = R"({"title":"untitled","counts":[]})";

enum class Job { Save, OpenExisting, OpenMissing };
enum class Fault { Once, FromThen, Kill };

struct JobRow {
  const char* name;
  Job job;
};
const JobRow kJobs[] = {{"save", Job::Save}, {"open", Job::OpenExisting}, {"first-open", Job::OpenMissing}};

// A fresh folder of its own below the data directory, which is the data
// directory while it lives. It is left in place: the quit saves of the
// objects opened in it still write there.
class CaseFolder {
public:
  explicit CaseFolder(const std::string& name) : saved_(Application::persistentDataPath()) {
    dir_ = saved_ + "/" + name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Application::SetPersistentDataPath(dir_);
  }
  ~CaseFolder() { Application::SetPersistentDataPath(saved_); }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  std::string Path() const { return dir_ + "/(Notes).zu"; }
  int Temporaries() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
  }

private:
  std::string saved_, dir_;
};

void LoadSettings() {
  SaveFiles::RegisterNotes();
  Device::settings().logType = static_cast<LogType>(3);
  ASSERT_TRUE(Succeeds(Cryptography::Keys()));
}

// What the file holds: its JSON text, "" when there is none, "?" when it is
// not a whole saved file.
std::string Held(const std::string& path) {
  if (!std::filesystem::exists(path)) return "";
  std::string json;
  return SaveFiles::Decode(path, json) ? json : "?";
}

// The files a job starts from, and the object it saves (null for an open).
std::shared_ptr<Notes> Prepare(Job job, const CaseFolder& folder) {
  if (job != Job::OpenMissing) SaveFiles::Encode(folder.Path(), kOld);
  if (job != Job::Save) return nullptr;
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  notes->title = "new";
  notes->counts.push_back(2);
  return notes;
}

void RunJob(Job job, std::shared_ptr<Notes>& notes) {
  if (job == Job::Save)
    File::Save(*notes);
  else
    notes = File::Open<Notes>("");
}

// What may be in the file after a job that broke off (`broke`: the process
// ended, so nothing could be reported), given what the job reported.
void CheckAfter(Job job, const CaseFolder& folder, const std::shared_ptr<Notes>& notes, const LogCapture* log) {
  const std::string held = Held(folder.Path());
  switch (job) {
    case Job::Save:
      ASSERT_TRUE(held == kOld || held == kNew) << held;
      if (log && held == kOld) {
        EXPECT_TRUE(log->Contains("File not saved: ") && log->Contains(folder.Path()))
            << testing::PrintToString(log->Texts());
      }
      break;
    case Job::OpenExisting:
      ASSERT_EQ(held, kOld);
      if (log && notes->title != "old") {
        EXPECT_EQ(notes->title, "untitled");
        EXPECT_TRUE(log->Contains("File not opened")) << testing::PrintToString(log->Texts());
      }
      break;
    case Job::OpenMissing:
      ASSERT_TRUE(held.empty() || held == kFresh) << held;
      if (log && held.empty()) {
        EXPECT_TRUE(log->Contains("File not opened")) << testing::PrintToString(log->Texts());
      }
      break;
  }
}

// The next open and save, with nothing failing: the open reads what the
// file holds, the save writes the new content, and no temporary is left.
void CheckRecovery(const CaseFolder& folder) {
  const std::string held = Held(folder.Path());
  LogCapture log;
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  EXPECT_EQ(File::WriteText(*notes).value_or("?"), held.empty() ? kFresh : held);
  notes->title = "new";
  notes->counts = {1, 2};
  File::Save(*notes);
  EXPECT_EQ(Held(folder.Path()), kNew);
  EXPECT_EQ(folder.Temporaries(), 0);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;
}

// Runs the job with call `call` failing (once or from then on); false when
// the job made fewer calls, so the sweep is done.
bool FailAt(Job job, const CaseFolder& folder, int call, Faults::Repeat repeat) {
  std::shared_ptr<Notes> notes = Prepare(job, folder);
  LogCapture log;
  Faults::FailCall(call, EIO, ENOSPC, repeat);
  RunJob(job, notes);
  const bool reached = Faults::Calls() >= call;
  Faults::Clear();
  CheckAfter(job, folder, notes, &log);
  if (!reached) {
    EXPECT_EQ(Held(folder.Path()), job == Job::Save ? kNew : job == Job::OpenExisting ? kOld : kFresh);
    EXPECT_FALSE(log.Contains("File not"));
  }
  return reached;
}

// Runs the job in a child process that ends at call `call`; false when the
// child ran the job to its end, so the sweep is done.
bool KillAt(Job job, const CaseFolder& folder, int call) {
  std::shared_ptr<Notes> notes = Prepare(job, folder);
  pid_t child = ::fork();
  if (child == 0) {
    Faults::KillAtCall(call);
    RunJob(job, notes);
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  CheckAfter(job, folder, notes, nullptr);
  return killed;
}

void Sweep(Fault fault) {
  LoadSettings();
  const char* faultName = fault == Fault::Once ? "once" : fault == Fault::FromThen ? "from-then" : "kill";
  for (const JobRow& row : kJobs) {
    int call = 1;
    for (;; ++call) {
      SCOPED_TRACE(std::string(row.name) + ", " + faultName + " at call " + std::to_string(call));
      CaseFolder folder(std::string(row.name) + "-" + faultName + "-" + std::to_string(call));
      const bool reached =
          fault == Fault::Kill
              ? KillAt(row.job, folder, call)
              : FailAt(row.job, folder, call, fault == Fault::Once ? Faults::Repeat::Once : Faults::Repeat::FromThen);
      CheckRecovery(folder);
      if (!reached || testing::Test::HasFatalFailure()) break;
      ASSERT_LT(call, 500) << "the job never ends";
    }
    // Every job makes several calls: the seam sees them all.
    EXPECT_GT(call, 5) << row.name;
  }
}

}  // namespace

TEST(FileSweep, EachCallFailingOnce) { Sweep(Fault::Once); }

TEST(FileSweep, EachCallFailingFromThenOn) { Sweep(Fault::FromThen); }

TEST(FileSweep, AKillAtEachCall) { Sweep(Fault::Kill); }
