// Options that name something unusable are refused before the game starts,
// with exit status 2 and one line naming the option, the path and the
// system's reason; nothing of a refused file is echoed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "persistence/TempDir.h"
#include "tests/app/ProgramRunTest.h"

namespace {

struct Refusal {
  const char* what;
  // The arguments, made from the test's folder (which it may fill).
  std::function<std::vector<std::string>(const TempDir&)> args;
  // The whole of standard error, made from the test's folder.
  std::function<std::string(const TempDir&)> message;
};

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string kBinary = std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x1b[2J", 15);

const Refusal kRefusals[] = {
    {"a folder as the input script",
     [](const TempDir& d) { return std::vector<std::string>{"--script", d.Path()}; },
     [](const TempDir& d) { return "option --script: cannot read " + d.Path() + ": Is a directory"; }},
    {"a missing input script",
     [](const TempDir& d) { return std::vector<std::string>{"--script", d.File("none.txt")}; },
     [](const TempDir& d) { return "option --script: cannot open " + d.File("none.txt") + ": No such file or directory"; }},
    {"a binary input script",
     [](const TempDir& d) {
       Write(d.File("play.bin"), kBinary);
       return std::vector<std::string>{"--script", d.File("play.bin")};
     },
     [](const TempDir& d) {
       return "option --script: " + d.File("play.bin") + ": not a text file (byte 0 is a control character)";
     }},
    {"a text script with a NUL byte further in",
     [](const TempDir& d) {
       Write(d.File("play.txt"), std::string("wait 20\nwait\0 1\n", 16));
       return std::vector<std::string>{"--script", d.File("play.txt")};
     },
     [](const TempDir& d) {
       return "option --script: " + d.File("play.txt") + ": not a text file (byte 12 is a control character)";
     }},
    {"a file as the data directory",
     [](const TempDir& d) {
       Write(d.File("file"), "x");
       return std::vector<std::string>{"--data-dir", d.File("file")};
     },
     [](const TempDir& d) { return "option --data-dir: cannot create directory " + d.File("file") + ": Not a directory"; }},
    {"a data directory below a file",
     [](const TempDir& d) {
       Write(d.File("file"), "x");
       return std::vector<std::string>{"--data-dir", d.File("file/data")};
     },
     [](const TempDir& d) {
       return "option --data-dir: cannot create directory " + d.File("file/data") + ": Not a directory";
     }},
    {"a missing asset folder",
     [](const TempDir& d) { return std::vector<std::string>{"--assets", d.File("none")}; },
     [](const TempDir& d) { return "option --assets: " + d.File("none") + ": No such file or directory"; }},
    {"a file as the asset folder",
     [](const TempDir& d) {
       Write(d.File("file"), "x");
       return std::vector<std::string>{"--assets", d.File("file")};
     },
     [](const TempDir& d) { return "option --assets: " + d.File("file") + ": Not a directory"; }},
    {"a trace file in a folder that does not exist",
     [](const TempDir& d) { return std::vector<std::string>{"--trace", d.File("none/trace.jsonl")}; },
     [](const TempDir& d) {
       return "cannot write the trace file '" + d.File("none/trace.jsonl") + "': No such file or directory";
     }},
    {"an unknown log level",
     [](const TempDir&) { return std::vector<std::string>{"--log", "debug"}; },
     [](const TempDir&) { return std::string("option --log: 'debug' is not info, warning or error"); }},
};

TEST(Refusals, EachIsExitTwoWithOneLineNamingTheOptionThePathAndTheReason) {
  ProgramRun::NoDisplay();
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    std::vector<std::string> args = r.args(dir);
    args.insert(args.end(), {"--frames", "3", "--no-colour"});
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
      args.insert(args.end(), {"--data-dir", dir.File("data")});
    testing::internal::CaptureStderr();
    int status = ProgramRun::Run(args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "slime: " + r.message(dir) + "\n");
  }
}

// A folder nobody may write into is refused with the permission error, not
// taken as missing. As root only a folder the kernel itself guards can show it.
TEST(Refusals, AnUnwritableDataDirectoryGivesThePermissionError) {
  ProgramRun::NoDisplay();
  TempDir dir;
  std::string folder = dir.File("locked");
  ::mkdir(folder.c_str(), 0500);
  if (::access(folder.c_str(), W_OK) == 0) folder = "/proc/sys";
  if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "no folder here refuses this user's writes";
  testing::internal::CaptureStderr();
  int status = ProgramRun::Run({"--data-dir", folder, "--frames", "3", "--no-colour"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "slime: option --data-dir: cannot write into " + folder + ": Permission denied\n");
}

// The screenshot folder is made when the game has started; its errors give
// the reason too.
TEST(Refusals, AScreenshotFolderThatCannotBeMadeGivesTheReason) {
  ProgramRun::NoDisplay();
  TempDir dir;
  Write(dir.File("file"), "x");
  testing::internal::CaptureStderr();
  int status = ProgramRun::Run({"--screenshots", dir.File("file/shots"), "--data-dir", dir.File("data"), "--frames",
                                "3", "--no-colour", "--log", "error"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "slime: cannot create directory " + dir.File("file/shots") + ": Not a directory\n");
}

// A folder that holds no game is not a bad option, but its load error names
// the folder the file was looked for in.
TEST(Refusals, AnAssetFolderWithoutTheGameNamesTheFolder) {
  ProgramRun::NoDisplay();
  TempDir dir;
  testing::internal::CaptureStderr();
  int status = ProgramRun::Run({"--assets", dir.Path(), "--data-dir", dir.File("data"), "--frames", "3",
                                "--no-colour", "--log", "error"});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("scenes/build.json: file not found in the asset folder " + dir.Path()), std::string::npos) << err;
}

}  // namespace
