// Every I/O step of `slime-save write`, seen from outside: strace lists the
// system calls the tool makes on FILE's folder and the files in it, then the tool
// runs once per call (call 1, call 2, ... to the last) with that one call
// failing with EIO (ENOSPC for a write), again with every later call of its
// kind failing, and once ended by SIGKILL at it. After each run FILE holds
// exactly the old or the new save file, a run that left the old one says so
// (its exit code), and the next write goes through and leaves no temporary
// file behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SaveFiles.h"
#include "TempDir.h"

using SaveFiles::ReadBytes;
using SaveFiles::WriteBytes;

namespace {

const std::string kTool = std::string(SLIME_BINARY_DIR) + "/slime-save";
// The kinds of call swept: those that open, read, write, flush, rename,
// close, lock, list, look at or delete files.
const std::set<std::string> kCalls = {"openat", "open",  "read",       "write",  "fsync",    "close",
                                      "rename", "flock", "getdents64", "unlink", "unlinkat", "newfstatat",
                                      "statx",  "stat",  "lstat",      "fstat",  "renameat", "renameat2"};

struct Outcome {
  int exitCode = -1;
  bool killed = false;
};

// Runs a shell command; its exit code, or that SIGKILL ended it.
Outcome Shell(const std::string& command) {
  int status = std::system(command.c_str());
  Outcome o;
  if (WIFSIGNALED(status)) o.killed = WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) {
    o.exitCode = WEXITSTATUS(status);
    o.killed = o.exitCode == 128 + SIGKILL;
  }
  return o;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// `slime-save write FILE` of the JSON in `input`, through `prefix` (strace).
// A traced sanitized tool must not look for leaks, which needs ptrace itself.
Outcome Write(const std::string& prefix, const std::string& file, const std::string& input) {
  return Shell("ASAN_OPTIONS=detect_leaks=0 " + prefix + " " + Quoted(kTool) + " write " + Quoted(file) + " < " +
               Quoted(input) + " > /dev/null 2>&1");
}

struct Call {
  std::string name;
  int nth;  // of the calls of that name, from the start
};

// The calls of the swept kinds that a plain write makes on FILE's folder and
// what is in it: those naming a path there, and those on a descriptor opened
// on one (what the process does besides, such as a sanitizer's own calls,
// is not the write's).
std::vector<Call> CallsOfAWrite(const TempDir& scratch, const std::string& file, const std::string& input) {
  const std::string log = scratch.File("trace");
  const std::string folder = std::filesystem::path(file).parent_path().string();
  if (Write("strace -qq -s 4096 -o " + Quoted(log) + " -e trace=%file,%desc", file, input).exitCode != 0) return {};
  std::ifstream in(log);
  std::map<std::string, int> seen;
  std::set<int> open;
  std::vector<Call> calls;
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos) continue;
    const std::string name = line.substr(0, paren);
    if (!kCalls.count(name)) continue;
    const int nth = ++seen[name];
    const bool namesFolder = line.find("\"" + folder) != std::string::npos;
    const bool onOpenFile = std::isdigit(static_cast<unsigned char>(line[paren + 1])) &&
                            open.count(std::atoi(line.c_str() + paren + 1)) != 0;
    if (!namesFolder && !onOpenFile) continue;
    calls.push_back({name, nth});
    const std::size_t result = line.rfind(" = ");
    const int value = result == std::string::npos ? -1 : std::atoi(line.c_str() + result + 3);
    if (name == "openat" || name == "open") {
      if (value >= 0) open.insert(value);
    } else if (name == "close") {
      open.erase(std::atoi(line.c_str() + paren + 1));
    }
  }
  return calls;
}

// Under AddressSanitizer the tool's runtime writes to pipes of its own to
// check memory; with every write failing it cannot, and stops the tool with
// exit code 0 before the tool can report. Those rows are left out there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRuntimeNeedsWrites = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRuntimeNeedsWrites = true;
#else
constexpr bool kRuntimeNeedsWrites = false;
#endif
#else
constexpr bool kRuntimeNeedsWrites = false;
#endif

bool StraceWorks() { return Shell("strace -qq -o /dev/null true > /dev/null 2>&1").exitCode == 0; }

int Temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string().find(".tmp") != std::string::npos;
  return n;
}

}  // namespace

TEST(SlimeSaveSweep, EveryCallOfAWriteFailingOrKilled) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace not permitted)";
  TempDir scratch;
  const std::string oldInput = scratch.File("old.json"), newInput = scratch.File("new.json");
  WriteBytes(oldInput, R"({"title":"old"})");
  WriteBytes(newInput, R"({"title":"new","counts":[1,2]})");
  const std::string sample = scratch.File("sample.zu");
  ASSERT_EQ(Write("", sample, oldInput).exitCode, 0);
  const std::string oldBytes = ReadBytes(sample);
  ASSERT_EQ(Write("", sample, newInput).exitCode, 0);
  const std::string newBytes = ReadBytes(sample);

  const std::vector<Call> calls = CallsOfAWrite(scratch, sample, newInput);
  ASSERT_GT(calls.size(), 8u) << "strace saw too few calls of the write";
  struct Mode {
    const char* name;
    std::string inject;  // {name} {nth} {error} filled in below
  };
  const Mode modes[] = {{"once", ":error={error}:when={nth}"},
                        {"from then on", ":error={error}:when={nth}+"},
                        {"killed", ":signal=SIGKILL:when={nth}"}};
  int runs = 0;
  for (const Mode& mode : modes) {
    for (const Call& call : calls) {
      if (kRuntimeNeedsWrites && call.name == "write" && std::string(mode.name) == "from then on") continue;
      SCOPED_TRACE(call.name + " #" + std::to_string(call.nth) + " " + mode.name);
      TempDir dir;
      const std::string file = dir.File("(PlayerPrefs).zu");
      ASSERT_EQ(Write("", file, oldInput).exitCode, 0);
      std::string inject = mode.inject;
      auto fill = [&](const std::string& key, const std::string& value) {
        inject.replace(inject.find(key), key.size(), value);
      };
      if (inject.find("{error}") != std::string::npos) fill("{error}", call.name == "write" ? "ENOSPC" : "EIO");
      fill("{nth}", std::to_string(call.nth));
      Outcome o =
          Write("strace -qq -o /dev/null -e trace=" + call.name + " -e inject=" + call.name + inject, file, newInput);
      ++runs;
      const std::string held = ReadBytes(file);
      ASSERT_TRUE(held == oldBytes || held == newBytes) << held.size() << " bytes";
      if (held == oldBytes) {
        EXPECT_TRUE(o.killed || o.exitCode == 1) << o.exitCode;
      }
      if (std::string(mode.name) == "killed") {
        EXPECT_TRUE(o.killed) << o.exitCode;
      }

      ASSERT_EQ(Write("", file, newInput).exitCode, 0);
      EXPECT_EQ(ReadBytes(file), newBytes);
      EXPECT_EQ(Temporaries(dir.Path()), 0);
    }
  }
  RecordProperty("runs", runs);
}
