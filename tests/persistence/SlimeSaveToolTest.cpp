// The slime-save command-line tool, run as a separate program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "SaveFiles.h"

using SaveFiles::Fixture;
using SaveFiles::ReadBytes;
using SaveFiles::ReadFixture;
using SaveFiles::RunSaveTool;
using SaveFiles::ToolOutcome;
using SaveFiles::WriteBytes;

TEST(SlimeSaveTool, DumpsTheFixture) {
  ToolOutcome o = RunSaveTool("dump '" + Fixture("(PlayerPrefs).zu") + "'");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  // The output holds standard error as well, so equality also means that the tool printed no
  // warning.
  EXPECT_EQ(o.output, ReadFixture("PlayerPrefs.json"));
}

TEST(SlimeSaveTool, WriteMakesTheSameBytesAndDumpReadsThemBack) {
  TempDir dir;
  const std::string file = dir.File("(PlayerPrefs).zu");
  ToolOutcome w = RunSaveTool("write '" + file + "'", ReadFixture("PlayerPrefs.json"));
  ASSERT_EQ(w.exitCode, 0) << w.output;
  // Byte equality holds only while encryption is deterministic: the same JSON under the same keys
  // has to give the same file.
  EXPECT_EQ(ReadBytes(file), ReadFixture("(PlayerPrefs).zu"));

  // Any JSON object: written compact, member order kept.
  w = RunSaveTool("write '" + file + "'", "{ \"b\" : 1,\n  \"a\" : [true, null, \"ü\"] }\n");
  ASSERT_EQ(w.exitCode, 0) << w.output;
  ToolOutcome d = RunSaveTool("dump '" + file + "'");
  EXPECT_EQ(d.exitCode, 0) << d.output;
  // The spaces and line break of the input are gone, "b" still precedes "a", and dump ends the
  // text with one newline.
  EXPECT_EQ(d.output, "{\"b\":1,\"a\":[true,null,\"ü\"]}\n");
}

TEST(SlimeSaveTool, ExplicitKeysAreUsedAndOtherKeysFailClearly) {
  TempDir dir;
  const std::string keys = dir.File("keys.json");
  WriteBytes(keys, R"({"passwordHash":"別の鍵","saltKey":"another salt","viKey":"0000111122223333"})");
  const std::string file = dir.File("save.zu");
  // Between them the two runs cover both spellings, "--keys FILE" after the save file and
  // "--keys=FILE" before it.
  ASSERT_EQ(RunSaveTool("write '" + file + "' --keys '" + keys + "'", "{\"x\":1}").exitCode, 0);
  ToolOutcome ok = RunSaveTool("dump --keys='" + keys + "' '" + file + "'");
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_EQ(ok.output, "{\"x\":1}\n");

  ToolOutcome wrong = RunSaveTool("dump '" + file + "'");  // the project's keys
  EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
  EXPECT_NE(wrong.output.find("other key material"), std::string::npos) << wrong.output;
}

TEST(SlimeSaveTool, FilesThatAreNotSaveFilesGetAMessage) {
  TempDir dir;
  const std::string fixture = ReadFixture("(PlayerPrefs).zu");
  std::string flipped = fixture;
  // The conditional guarantees a changed character whatever the fixture holds there. The result is
  // still valid Base64, so the damage passes the outer checks and shows up only when deciphering.
  flipped[40] = flipped[40] == 'A' ? 'B' : 'A';  // inside the Base64 text
  struct Case {
    const char* name;
    std::string bytes;
    const char* messagePart;
  };
  // The cases go inwards layer by layer: record stream, Base64, cipher. The "!" replaces one
  // character at offset 30, beyond the 22-byte head and a length prefix of at most 5 bytes, so the
  // stream itself still reads and only the Base64 check can object.
  const Case cases[] = {
      {"empty.zu", "", "not a save file"},
      {"text.zu", "{\"Int\":{}}", "not a save file"},
      {"truncated.zu", fixture.substr(0, fixture.size() / 2), "not a save file"},
      {"stray.zu", fixture + "x", "not a save file"},
      {"base64.zu", fixture.substr(0, 30) + "!" + fixture.substr(31), "Base64"},
      {"damaged.zu", flipped, "does not decipher to JSON"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.File(c.name), c.bytes);
    ToolOutcome o = RunSaveTool("dump '" + dir.File(c.name) + "'");
    EXPECT_EQ(o.exitCode, 1) << c.name << ": " << o.output;
    EXPECT_NE(o.output.find(c.messagePart), std::string::npos) << c.name << ": " << o.output;
  }
  ToolOutcome missing = RunSaveTool("dump '" + dir.File("absent.zu") + "'");
  EXPECT_EQ(missing.exitCode, 1);
  // A file that cannot be opened has to be named in the message.
  EXPECT_NE(missing.output.find("absent.zu"), std::string::npos) << missing.output;
}

TEST(SlimeSaveTool, BadInputLeavesTheOldFileAlone) {
  TempDir dir;
  const std::string file = dir.File("save.zu");
  ASSERT_EQ(RunSaveTool("write '" + file + "'", "{\"keep\":true}").exitCode, 0);
  const std::string before = ReadBytes(file);
  // Nothing at all, an object cut short, valid JSON whose top level is not an object, and plain
  // text.
  const char* inputs[] = {"", "{\"a\":", "[1,2]", "not json"};
  for (const char* input : inputs) {
    ToolOutcome o = RunSaveTool("write '" + file + "'", input);
    EXPECT_EQ(o.exitCode, 1) << input << ": " << o.output;
    EXPECT_NE(o.output.find("standard input"), std::string::npos) << o.output;
  }
  // Compared once after all the failed writes, so a change made by any one of them would show.
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SlimeSaveTool, UsageErrors) {
  TempDir dir;
  // In order: no command, an unknown command, no file, two files, --keys without its value, and an
  // unknown option. Exit code 2 is kept for such command lines; a well-formed command that fails
  // exits with 1.
  const char* args[] = {"", "frobnicate x", "dump", "dump a b", "dump x --keys", "--verbose dump x"};
  for (const char* a : args) {
    ToolOutcome o = RunSaveTool(a);
    EXPECT_EQ(o.exitCode, 2) << a << ": " << o.output;
    EXPECT_NE(o.output.find("usage:"), std::string::npos) << a;
  }
  ToolOutcome help = RunSaveTool("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage:"), std::string::npos);

  // The command line is well formed here, so an absent key file counts as a failed run, not as a
  // usage error.
  ToolOutcome keys = RunSaveTool("dump x --keys '" + dir.File("none.json") + "'");
  EXPECT_EQ(keys.exitCode, 1);
  EXPECT_NE(keys.output.find("cannot load the key material"), std::string::npos) << keys.output;
}

// Input the store could not read back is refused, the old file kept, and
// nothing crashes on text nested far deeper than any saved object.
TEST(SlimeSaveTool, WriteRefusesDeepNestingNulAndTrailingBytes) {
  TempDir dir;
  const std::string file = dir.File("save.zu");
  ASSERT_EQ(RunSaveTool("write '" + file + "'", "{\"keep\":true}").exitCode, 0);
  const std::string before = ReadBytes(file);
  struct Case {
    const char* name;
    std::string input;
    const char* messagePart;
  };
  // The explicit length 15 keeps the NUL in the string: 7 bytes of JSON, the NUL, 7 bytes of
  // garbage. Offsets in the messages count from 0, so the NUL is byte 7, and in the last case the
  // second object starts at byte 8, after the space.
  const Case cases[] = {
      {"100000 levels", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", "deeper than 256"},
      {"NUL then garbage", std::string("{\"a\":1}\0garbage", 15), "NUL byte at byte 7"},
      {"trailing bytes", "{\"a\":1} {\"b\":2}", "at byte 8"},
  };
  for (const Case& c : cases) {
    ToolOutcome o = RunSaveTool("write '" + file + "'", c.input);
    EXPECT_EQ(o.exitCode, 1) << c.name << ": " << o.output;
    EXPECT_NE(o.output.find("standard input"), std::string::npos) << c.name << ": " << o.output;
    EXPECT_NE(o.output.find(c.messagePart), std::string::npos) << c.name << ": " << o.output;
  }
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SlimeSaveTool, DumpRefusesTextNoReaderTakes) {
  TempDir dir;
  const std::string deep = dir.File("deep.zu"), nul = dir.File("nul.zu");
  // Encode seals the text directly, since the write command refuses such input. Both files
  // therefore have an intact record stream and cipher text, and only the check of the deciphered
  // JSON can stop dump.
  SaveFiles::Encode(deep, "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
  SaveFiles::Encode(nul, std::string("{\"a\":1}\0{\"b\":2}", 15));
  for (const std::string& file : {deep, nul}) {
    ToolOutcome o = RunSaveTool("dump '" + file + "'");
    EXPECT_EQ(o.exitCode, 1) << file << ": " << o.output;
    EXPECT_NE(o.output.find("refused"), std::string::npos) << o.output;
  }
}

// A FIFO would block the open, a device never end; neither is read or
// replaced, and the tool says what is there. The device is reached through a
// link in the scratch folder, so that a tool that wrongly replaced it would
// replace the link, never the machine's device.
TEST(SlimeSaveTool, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.zu"), folder = dir.File("folder.zu"), dangling = dir.File("dangling.zu"),
                    device = dir.File("device.zu");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), dangling.c_str()), 0);
  struct Case {
    std::string path;
    const char* messagePart;
  };
  const Case cases[] = {
      {fifo, "FIFO"},
      {device, "device"},
      {folder, "directory"},
      {dangling, "symbolic link to nothing"},
  };
  for (const Case& c : cases) {
    // The input matters to write only. It is valid JSON, so the refusal has to come from what is
    // at the path.
    for (const char* command : {"dump", "write"}) {
      ToolOutcome o = RunSaveTool(std::string(command) + " '" + c.path + "'", "{\"a\":1}");
      EXPECT_EQ(o.exitCode, 1) << command << " " << c.path << ": " << o.output;
      EXPECT_NE(o.output.find(c.path), std::string::npos) << o.output;
      EXPECT_NE(o.output.find(c.messagePart), std::string::npos) << o.output;
    }
  }
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and fail, as its target does not exist. A
  // write that had replaced the link or the FIFO would have left a regular file in its place.
  ASSERT_EQ(::lstat(dangling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// One failure, one line: a path holding control characters is shown quoted,
// with them escaped, wherever the message names it.
TEST(SlimeSaveTool, PathsWithControlCharactersTakeOneLine) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string shown;
  };
  // The doubled backslashes in the second column stand for a literal backslash in the output.
  // Quotes and backslashes in a name are escaped too, so the quoted form stays unambiguous. No
  // name holds a single quote, which would end the shell quoting used below.
  const Case cases[] = {
      {"two\nlines.zu", "two\\nlines.zu"},
      {"tab\there.zu", "tab\\there.zu"},
      {"bell\x07 and \x7f.zu", "bell\\x07 and \\x7f.zu"},
      {"cr\r\"quoted\" back\\slash\n.zu", "cr\\r\\\"quoted\\\" back\\\\slash\\n.zu"},
  };
  for (const Case& c : cases) {
    // Neither path exists: dump fails on the file itself, write on the absent folder above it.
    const std::string missing = dir.File(c.name), inFolder = dir.File(c.name) + "/save.zu";
    for (const std::string& command : {"dump '" + missing + "'", "write '" + inFolder + "'"}) {
      ToolOutcome o = RunSaveTool(command, "{\"a\":1}");
      EXPECT_EQ(o.exitCode, 1) << o.output;
      // The one newline is the end of the message; a raw one from the path would make two.
      EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
      // Only the opening quote is matched, because in the write case the path goes on with
      // "/save.zu" before the closing one.
      EXPECT_NE(o.output.find("\"" + dir.Path() + "/" + c.shown), std::string::npos) << o.output;
    }
  }
  // Plain paths are shown as they are.
  ToolOutcome plain = RunSaveTool("dump '" + dir.File("plain.zu") + "'");
  // The space before the path and the colon after it leave no room for quotes.
  EXPECT_NE(plain.output.find(" " + dir.File("plain.zu") + ":"), std::string::npos) << plain.output;
  // So are the tool's own words about its options.
  ToolOutcome option = RunSaveTool("'--bad\noption' dump x");
  EXPECT_EQ(option.exitCode, 2);
  // Here the newline is escaped but the option gets no quotes, unlike a path.
  EXPECT_NE(option.output.find("unknown option --bad\\noption\n"), std::string::npos) << option.output;
}

// After "--" every argument is the command or FILE, even one that starts
// with "-".
TEST(SlimeSaveTool, DoubleDashEndsTheOptions) {
  TempDir dir;
  // RunSaveTool puts the tool's path in front of its arguments, so a harmless --help run takes
  // that place. The shell then enters the folder, where a bare name can start with "-", and runs
  // the tool again. The redirections and the exit code belong to this last command. They are
  // opened after the cd, so the scratch paths need to be absolute.
  const std::string inside = "cd '" + dir.Path() + "' && '" + std::string(SLIME_BINARY_DIR) + "/slime-save' ";
  auto run = [&](const std::string& args, const std::string& input = "") {
    return RunSaveTool("--help >/dev/null; " + inside + args, input);
  };
  ToolOutcome w = run("write -- -save.zu", "{\"dash\":1}");
  EXPECT_EQ(w.exitCode, 0) << w.output;
  EXPECT_TRUE(std::filesystem::exists(dir.File("-save.zu")));
  ToolOutcome d = run("dump -- -save.zu");
  EXPECT_EQ(d.exitCode, 0) << d.output;
  EXPECT_EQ(d.output, "{\"dash\":1}\n");
  ToolOutcome k = run("write -- --keys", "{\"k\":2}");
  EXPECT_EQ(k.exitCode, 0) << k.output;
  // The separator may also come before the command; --keys is then the file written just above,
  // not an option.
  EXPECT_EQ(run("-- dump --keys").output, "{\"k\":2}\n");
  // Without it, a name that starts with "-" is an unknown option.
  ToolOutcome refused = run("dump -save.zu");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("unknown option -save.zu"), std::string::npos) << refused.output;
  // The separator does not lift the limit of one file.
  EXPECT_EQ(run("dump -- a b").exitCode, 2);
}

// A write deletes what killed writes of the same file left, and only that:
// a running writer's temporary file (here one named after this test's own
// process, which lives on) stays.
TEST(SlimeSaveTool, AWriteRemovesWhatKilledWritesLeft) {
  TempDir dir;
  const std::string file = dir.File("save.zu");
  // The child exits at once, which yields the id of a process that has ended. It has to be reaped
  // first, as a zombie still holds its id. _exit keeps the child from running the test program's
  // own exit handlers.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // Leftovers come with the writer's process id at the end of the name or without one; both kinds
  // have to go.
  const std::string left = file + ".tmpAbCd12." + std::to_string(gone), older = file + ".tmpXyZ789";
  const std::string running = file + ".tmpRun123." + std::to_string(::getpid()),
                    other = dir.File("other.zu.tmpAbCd12.1");
  // The file of other.zu has the same form of name but belongs to another save file, so this write
  // must not touch it.
  for (const std::string& f : {left, older, running, other}) WriteBytes(f, "half a file");
  ToolOutcome o = RunSaveTool("write '" + file + "'", "{\"a\":1}");
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_FALSE(std::filesystem::exists(older));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(other));
}
