// The slime-save command-line tool, run as a separate program.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "TempDir.h"

namespace {

struct Outcome {
  int exitCode = -1;  // -1: ended by a signal
  std::string output;  // standard output and standard error together
};

std::string Tool() { return std::string(SLIME_BINARY_DIR) + "/slime-save"; }

// Runs the tool through the shell with `input` on its standard input.
Outcome RunTool(const std::string& args, const std::string& input = "") {
  TempDir scratch;
  std::string in = scratch.File("stdin"), out = scratch.File("out");
  std::ofstream(in, std::ios::binary) << input;
  std::string command = "'" + Tool() + "' " + args + " < '" + in + "' > '" + out + "' 2>&1";
  int status = std::system(command.c_str());
  Outcome o;
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  std::ifstream result(out, std::ios::binary);
  o.output.assign(std::istreambuf_iterator<char>(result), {});
  return o;
}

std::string Fixture(const std::string& name) { return std::string(SLIME_FIXTURE_DIR) + "/persistence/" + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(SlimeSaveTool, DumpsTheFixture) {
  Outcome o = RunTool("dump '" + Fixture("(PlayerPrefs).zu") + "'");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_EQ(o.output, ReadAll(Fixture("PlayerPrefs.json")));
}

TEST(SlimeSaveTool, WriteMakesTheSameBytesAndDumpReadsThemBack) {
  TempDir dir;
  const std::string file = dir.File("(PlayerPrefs).zu");
  Outcome w = RunTool("write '" + file + "'", ReadAll(Fixture("PlayerPrefs.json")));
  ASSERT_EQ(w.exitCode, 0) << w.output;
  EXPECT_EQ(ReadAll(file), ReadAll(Fixture("(PlayerPrefs).zu")));

  // Any JSON object: written compact, member order kept.
  w = RunTool("write '" + file + "'", "{ \"b\" : 1,\n  \"a\" : [true, null, \"ü\"] }\n");
  ASSERT_EQ(w.exitCode, 0) << w.output;
  Outcome d = RunTool("dump '" + file + "'");
  EXPECT_EQ(d.exitCode, 0) << d.output;
  EXPECT_EQ(d.output, "{\"b\":1,\"a\":[true,null,\"ü\"]}\n");
}

TEST(SlimeSaveTool, ExplicitKeysAreUsedAndOtherKeysFailClearly) {
  TempDir dir;
  const std::string keys = dir.File("keys.json");
  WriteAll(keys, R"({"passwordHash":"別の鍵","saltKey":"another salt","viKey":"0000111122223333"})");
  const std::string file = dir.File("save.zu");
  ASSERT_EQ(RunTool("write '" + file + "' --keys '" + keys + "'", "{\"x\":1}").exitCode, 0);
  Outcome ok = RunTool("dump --keys='" + keys + "' '" + file + "'");
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_EQ(ok.output, "{\"x\":1}\n");

  Outcome wrong = RunTool("dump '" + file + "'");  // the project's keys
  EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
  EXPECT_NE(wrong.output.find("other key material"), std::string::npos) << wrong.output;
}

TEST(SlimeSaveTool, FilesThatAreNotSaveFilesGetAMessage) {
  TempDir dir;
  const std::string fixture = ReadAll(Fixture("(PlayerPrefs).zu"));
  std::string flipped = fixture;
  flipped[40] = flipped[40] == 'A' ? 'B' : 'A';  // inside the Base64 text
  struct Case {
    const char* name;
    std::string bytes;
    const char* messagePart;
  };
  const Case cases[] = {
      {"empty.zu", "", "not a save file"},
      {"text.zu", "{\"Int\":{}}", "not a save file"},
      {"truncated.zu", fixture.substr(0, fixture.size() / 2), "not a save file"},
      {"stray.zu", fixture + "x", "not a save file"},
      {"base64.zu", fixture.substr(0, 30) + "!" + fixture.substr(31), "Base64"},
      {"damaged.zu", flipped, "does not decipher to JSON"},
  };
  for (const auto& c : cases) {
    WriteAll(dir.File(c.name), c.bytes);
    Outcome o = RunTool("dump '" + dir.File(c.name) + "'");
    EXPECT_EQ(o.exitCode, 1) << c.name << ": " << o.output;
    EXPECT_NE(o.output.find(c.messagePart), std::string::npos) << c.name << ": " << o.output;
  }
  Outcome missing = RunTool("dump '" + dir.File("absent.zu") + "'");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("absent.zu"), std::string::npos) << missing.output;
}

TEST(SlimeSaveTool, BadInputLeavesTheOldFileAlone) {
  TempDir dir;
  const std::string file = dir.File("save.zu");
  ASSERT_EQ(RunTool("write '" + file + "'", "{\"keep\":true}").exitCode, 0);
  const std::string before = ReadAll(file);
  const char* inputs[] = {"", "{\"a\":", "[1,2]", "not json"};
  for (const char* input : inputs) {
    Outcome o = RunTool("write '" + file + "'", input);
    EXPECT_EQ(o.exitCode, 1) << input << ": " << o.output;
    EXPECT_NE(o.output.find("standard input"), std::string::npos) << o.output;
  }
  EXPECT_EQ(ReadAll(file), before);
}

TEST(SlimeSaveTool, UsageErrors) {
  TempDir dir;
  const char* args[] = {"", "frobnicate x", "dump", "dump a b", "dump x --keys", "--verbose dump x"};
  for (const char* a : args) {
    Outcome o = RunTool(a);
    EXPECT_EQ(o.exitCode, 2) << a << ": " << o.output;
    EXPECT_NE(o.output.find("usage:"), std::string::npos) << a;
  }
  Outcome help = RunTool("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage:"), std::string::npos);

  Outcome keys = RunTool("dump x --keys '" + dir.File("none.json") + "'");
  EXPECT_EQ(keys.exitCode, 1);
  EXPECT_NE(keys.output.find("cannot load the key material"), std::string::npos) << keys.output;
}
