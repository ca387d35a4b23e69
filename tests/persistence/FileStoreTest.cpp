// The file store: opening (first open, unreadable files, second opens),
// saving on quit and pause through FileDelegate, the file's content, and the
// failures it survives (a directory in the way, permission denied, no key
// material, a refused file name).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SaveFiles.h"
#include "persistence/Device.h"
#include "persistence/File.h"
#include "persistence/FileDelegate.h"
#include "persistence/PlayerPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/os/Files.h"
#include "support/Succeeds.h"

using Engine::Application;
using Engine::Files;
using Engine::LogCapture;
using SaveFiles::Notes;
using namespace Vesk;

namespace {

// Opens saved objects through File, changes them in memory and saves them with File::Save or
// through the engine's quit and pause notifications, then compares the decoded text, the log and
// FileDelegate's registrations with what is expected. An object becomes JSON text, which
// Cryptography::Encrypt and RecordStream::Write turn into the bytes on disk; Content goes the way
// back. Device::settings() is shared and steers log lines, extension and save event, so a test
// sets it before the open or notification it should affect. A LogCapture is made or cleared just
// before the step whose lines are counted, because the counts are exact.
const std::string kDeserializeError = "Can't deserialize, file format not found.\nAttemping create another file... ";

// The cast lets a test pass a combined value: 3 lets the open, save and error lines through, 0
// keeps them all quiet.
void SetLog(int bits) { Device::settings().logType = static_cast<LogType>(bits); }

// These three texts are compared as whole lines, so the spelling and the line break before the
// path must match the logged text letter for letter.
std::string Opened(const std::string& path) { return "File Openned.\n" + path; }
std::string SavedOnQuit(const std::string& path) { return "File saved, event OnApplicationQuit\n" + path; }
std::string SavedOnPause(const std::string& path) { return "File saved, event OnApplicationPause(bool)\n" + path; }

// The JSON text of the file, or "" when it is not a readable saved file.
std::string Content(const std::string& path) {
  std::string json;
  // The text is used on success alone, so whatever a failed Decode left in json cannot reach a
  // comparison.
  return SaveFiles::Decode(path, json) ? json : "";
}

int ErrorLines(const LogCapture& log) {
  int n = 0;
  // The comparison adds 1 for an error line and 0 for another level, so two plain lines and one
  // error give 1.
  for (const auto& line : log.Lines()) n += line.level == Engine::LogLevel::Error;
  return n;
}

}  // namespace

// A file name is the type in parentheses, the name given to Open and the extension from the
// settings: "Extra" gives "(Notes)Extra.zu", and an empty name leaves nothing between ")" and
// ".zu".
TEST(FileStore, FileNameOfEachType) {
  SaveFiles::RegisterNotes();
  EXPECT_EQ(Device::filePath<PlayerPrefs>(), SaveFiles::Path("(PlayerPrefs).zu"));
  EXPECT_EQ(File::Open<Notes>("")->path(), SaveFiles::Path("(Notes).zu"));
  EXPECT_EQ(File::Open<Notes>("Extra")->path(), SaveFiles::Path("(Notes)Extra.zu"));
  // The extension is taken from the settings at the time of the open. With "" the name "Bare"
  // becomes "(Notes)Bare", with no dot added.
  Device::settings().fileType = "";
  EXPECT_EQ(File::Open<Notes>("Bare")->path(), SaveFiles::Path("(Notes)Bare"));
  EXPECT_TRUE(Files::Exists(SaveFiles::Path("(Notes)Bare")));
}

TEST(FileStore, FirstOpenWritesTheFreshObjectThenLogs) {
  SetLog(3);
  const std::string path = SaveFiles::Path("(PlayerPrefs).zu");
  // A file already here would send Open down the reading path, and the test would say nothing
  // about a first open.
  ASSERT_FALSE(Files::Exists(path));
  LogCapture log;
  bool existedWhenLogged = false;
  // The sink runs while the line is being logged and so sees the disk at that moment. Checking
  // after Open returned would also pass if the line came before the write.
  int sink = Engine::Log::AddSink([&](Engine::LogLevel, const std::string& text) {
    if (text == Opened(path)) existedWhenLogged = Files::Exists(path);
  });
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  // The lambda refers to locals of this test, so it must be gone before they are.
  Engine::Log::RemoveSink(sink);

  EXPECT_EQ(prefs->path(), path);
  EXPECT_EQ(Content(path), PlayerPrefs().ToJsonText());
  EXPECT_EQ(log.Count(Opened(path)), 1);
  EXPECT_TRUE(existedWhenLogged);
  // An absent file is an ordinary first open, not an error, unlike a file that exists but is
  // empty.
  EXPECT_EQ(ErrorLines(log), 0);
  FileDelegate* delegate = FileDelegate::instance();
  EXPECT_EQ(delegate->openedFiles, std::vector<std::string>{path});
  EXPECT_EQ(delegate->sceneObject()->name, "FileDelegate");
}

TEST(FileStore, LogLinesFollowTheDeviceBits) {
  SaveFiles::RegisterNotes();
  // Garbage sends both opens through the branch that reports an error and replaces the file, so
  // with the bits set there would be lines from the failed read, the open and the quit save.
  SaveFiles::WriteBytes(SaveFiles::Path("(Notes)A.zu"), "garbage");
  SaveFiles::WriteBytes(SaveFiles::Path("(Notes)B.zu"), "garbage");
  LogCapture log;
  SetLog(0);
  File::Open<Notes>("A");
  File::Open<Notes>("B");
  Application::NotifyQuit();
  for (const auto& line : log.Texts()) {
    EXPECT_EQ(line.find("File "), std::string::npos) << line;
    EXPECT_NE(line, kDeserializeError);
  }
  // Turning the lines off changes the log alone: the unreadable file is still replaced.
  EXPECT_EQ(Content(SaveFiles::Path("(Notes)A.zu")), R"({"title":"untitled","counts":[]})");
}

// Each row is a file that cannot be read: one error line, the file replaced by
// the fresh object's content, the fresh object returned and registered.
TEST(FileStore, UnreadableFilesAreReplacedByTheFreshObject) {
  SetLog(3);
  // Text sealed under these keys makes a well-formed record stream that the default keys do not
  // open.
  Vesk::CipherKeys other{"別の合言葉です", "another salt!", "0123456789abcdef"};
  Engine::Result<std::string> otherSealed = Cryptography::Encrypt(PlayerPrefs().ToJsonText(), other);
  ASSERT_TRUE(Succeeds(otherSealed));
  Engine::Result<std::string> valid = Cryptography::Encrypt(R"({"Int":{"Keys":["a"],"Values":[1]}})");
  ASSERT_TRUE(valid.ok());
  const std::string stream = *RecordStream::Write(*valid);
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The rows go wrong at different layers: Empty, Garbage and PlainJson hold no record stream,
  // Truncated holds one that lacks its last 5 bytes, NotBase64 a whole stream around text outside
  // the Base64 alphabet, and OtherKeys proper cipher text for different keys.
  const Row rows[] = {
      {"Empty", ""},
      {"Garbage", "this is not a saved file"},
      {"Truncated", stream.substr(0, stream.size() - 5)},
      {"NotBase64", *RecordStream::Write("!!!!")},
      {"OtherKeys", *RecordStream::Write(*otherSealed)},
      {"PlainJson", R"({"Int":{"Keys":["a"],"Values":[1]}})"},
  };
  auto encodeInto = [](const std::string& path, const std::string& json) { SaveFiles::Encode(path, json); };
  const std::string wrongShape = SaveFiles::Path("(PlayerPrefs)WrongShape.zu");
  const std::string notJson = SaveFiles::Path("(PlayerPrefs)NotJson.zu");
  // These two files decrypt well and fail later. The first is valid JSON with a string where the
  // Int table needs a number, the second is not JSON at all.
  encodeInto(wrongShape, R"({"Int":{"Keys":["a"],"Values":["one"]}})");
  encodeInto(notJson, "hello");

  std::vector<std::pair<std::string, std::string>> cases;
  for (const Row& r : rows) {
    SaveFiles::WriteBytes(SaveFiles::Path(std::string("(PlayerPrefs)") + r.name + ".zu"), r.bytes);
    cases.emplace_back(r.name, SaveFiles::Path(std::string("(PlayerPrefs)") + r.name + ".zu"));
  }
  cases.emplace_back("WrongShape", wrongShape);
  cases.emplace_back("NotJson", notJson);

  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    // A new capture for each case keeps the counts below at 1 per file instead of adding up over
    // the loop.
    LogCapture log;
    std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>(name);
    EXPECT_EQ(log.Count(kDeserializeError), 1);
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_EQ(log.Count(Opened(path)), 1);
    // Several of the files carry the key "a". In WrongShape the keys are fine and the values are
    // not, so an empty table also shows that a half-read object is not handed out.
    EXPECT_TRUE(prefs->Int.Keys.empty());
    EXPECT_EQ(prefs->path(), path);
    EXPECT_EQ(Content(path), PlayerPrefs().ToJsonText());
  }
  // The six rows and the two encoded files make eight registrations: a failed read does not keep
  // an object from being saved later.
  EXPECT_EQ(FileDelegate::instance()->openedFiles.size(), cases.size());
}

// Text that only a lax reader takes (bytes hidden after a NUL) or that nests
// far deeper than any saved object is bad content: refused before any
// recursion, and replaced like any other unreadable file.
TEST(FileStore, DeepNestingAndBytesAfterANulAreUnreadable) {
  SetLog(3);
  SaveFiles::RegisterNotes();
  // The 100000 opening brackets have their 100000 closing ones, so depth is the sole reason to
  // refuse the text.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* fileName;
    bool notes;
    std::string json;
  };
  // The lengths 5 and 3 are given because a plain C string would end at its NUL and lose the
  // hidden bytes. What stands before the NUL is a complete object, so a reader that stopped there
  // would accept it and show the title "kept?" or the key "a".
  const Case cases[] = {
      {"PrefsNul", false, std::string(R"({"Int":{"Keys":["a"],"Values":[1]}})") + std::string("\0junk", 5)},
      {"PrefsDeep", false, R"({"Int":{"Keys":["a"],"Values":[1]},"Deep":)" + deep + "}"},
      {"NotesNul", true, std::string(R"({"title":"kept?","counts":[1]})") + std::string("\0{}", 3)},
      {"NotesDeep", true, R"({"title":"kept?","counts":)" + deep + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const std::string path = SaveFiles::Path(std::string(c.notes ? "(Notes)" : "(PlayerPrefs)") + c.fileName + ".zu");
    SaveFiles::Encode(path, c.json);
    LogCapture log;
    // Open takes the type as a template argument, so the choice between the two types has to be a
    // branch and cannot be a value in the table.
    if (c.notes) {
      std::shared_ptr<Notes> notes = File::Open<Notes>(c.fileName);
      EXPECT_EQ(notes->title, "untitled");
      EXPECT_EQ(Content(path), R"({"title":"untitled","counts":[]})");
    } else {
      std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>(c.fileName);
      EXPECT_TRUE(prefs->Int.Keys.empty());
      EXPECT_EQ(Content(path), PlayerPrefs().ToJsonText());
    }
    EXPECT_EQ(log.Count(kDeserializeError), 1);
    EXPECT_EQ(ErrorLines(log), 1);
  }
}

TEST(FileStore, SecondOpenReadsTheFileAndRegistersNothing) {
  SetLog(3);
  const std::string path = SaveFiles::Path("(PlayerPrefs).zu");
  std::shared_ptr<PlayerPrefs> first = File::Open<PlayerPrefs>("");
  // The qualified call changes this object's own tables. PlayerPrefs also has a static SetInt,
  // used without an object in RuntimeShutdownSavesThePreferences.
  first->PrefsTables::SetInt("a", 1);
  File::Save(*first);
  first->PrefsTables::SetInt("a", 2);  // not saved yet

  std::shared_ptr<PlayerPrefs> second = File::Open<PlayerPrefs>("");
  EXPECT_NE(second.get(), first.get());
  // The file holds 1 and the first object 2, so 1 proves that the second open read the disk and
  // did not copy or return the live object.
  EXPECT_EQ(second->Int.Item("a"), 1);
  EXPECT_EQ(second->path(), path);
  EXPECT_EQ(FileDelegate::instance()->openedFiles, std::vector<std::string>{path});
  EXPECT_EQ(FileDelegate::instance()->onQuit.Count(), 1u);

  // There are now three values: 1 in the file, 2 in the first object and 3 in the second. The one
  // quit handler belongs to the first object, so quitting writes 2 and the 3 is lost unless its
  // holder calls File::Save.
  second->PrefsTables::SetInt("a", 3);
  LogCapture log;
  Application::NotifyQuit();
  EXPECT_EQ(log.Count(SavedOnQuit(path)), 1);
  PlayerPrefs back;
  Engine::Status read = PlayerPrefs::ReadSavedText(Content(path), back);
  ASSERT_TRUE(Succeeds(read));
  EXPECT_EQ(back.Int.Item("a"), 2);  // the first open's object
}

TEST(FileStore, OnQuitAlonePausingSavesNothing) {
  SetLog(3);
  // This must come before the open, since opening is what registers the handlers; the pause count
  // of 0 below depends on it.
  Device::settings().saveEvent = SaveEvent::OnQuit;
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  const std::string fresh = Content(prefs->path());
  EXPECT_EQ(FileDelegate::instance()->onPause.Count(), 0u);
  prefs->PrefsTables::SetInt("a", 1);
  LogCapture log;
  Application::NotifyPause(true);
  Application::NotifyPause(false);
  EXPECT_EQ(Content(prefs->path()), fresh);
  EXPECT_TRUE(log.Lines().empty());
  // The quit save proves that the change was there to be saved, so the unchanged file after the
  // pause was not just an object without changes.
  Application::NotifyQuit();
  EXPECT_NE(Content(prefs->path()).find(R"("Keys":["a"],"Values":[1])"), std::string::npos);
}

TEST(FileStore, OnPauseSavesEachFileOnceOnPauseAndNothingOnResume) {
  SetLog(3);
  SaveFiles::RegisterNotes();
  Device::settings().saveEvent = SaveEvent::OnPause;
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  prefs->PrefsTables::SetInt("a", 1);
  notes->title = "paused";

  LogCapture log;
  Application::NotifyPause(true);
  EXPECT_EQ(log.Count(SavedOnPause(prefs->path())), 1);
  EXPECT_EQ(log.Count(SavedOnPause(notes->path())), 1);
  // Two lines in total means one for each file and nothing besides, such as a second save of the
  // same file.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(Content(notes->path()), R"({"title":"paused","counts":[]})");

  // The object is changed before the resume so that a save at that point would show in the file's
  // text and not just in the log.
  notes->title = "resumed";
  log.Clear();
  Application::NotifyPause(false);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Content(notes->path()), R"({"title":"paused","counts":[]})");
}

TEST(FileStore, QuitSavesInTheOrderOfFirstOpening) {
  SetLog(3);
  SaveFiles::RegisterNotes();
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  // Its result is dropped on purpose: the open matters for the list below, which would have a
  // fourth line if it had registered again.
  File::Open<Notes>("");  // already open: no second handler
  std::shared_ptr<PlayerPrefs> extra = File::Open<PlayerPrefs>("Extra");
  // Each object gets a different change, so the checks at the end would notice one object's text
  // landing in another's file.
  notes->counts = {1, 2};
  prefs->PrefsTables::SetBool("b", true);
  extra->PrefsTables::SetString("s", "x");

  LogCapture log;
  Application::NotifyQuit();
  std::vector<std::string> saved;
  // Searching backwards from position 0 can match at the start of the line alone, so this is a
  // "starts with" test. It leaves out lines that do not report a save.
  for (const auto& line : log.Texts())
    if (line.rfind("File saved", 0) == 0) saved.push_back(line);
  EXPECT_EQ(saved, (std::vector<std::string>{SavedOnQuit(notes->path()), SavedOnQuit(prefs->path()),
                                             SavedOnQuit(extra->path())}));
  EXPECT_EQ(Content(notes->path()), R"({"title":"untitled","counts":[1,2]})");
  EXPECT_NE(Content(prefs->path()).find(R"("Bool":{"Keys":["b"],"Values":[true]})"), std::string::npos);
  EXPECT_NE(Content(extra->path()).find(R"("String":{"Keys":["s"],"Values":["x"]})"), std::string::npos);
}

// The engine's shutdown raises the quit notification, so what the game
// changed is on the disk when the program ends.
TEST(FileStore, RuntimeShutdownSavesThePreferences) {
  // No File::Open or File::Save appears in this test: the static call supplies the object, and the
  // value has to reach the unnamed preferences file through the shutdown.
  PlayerPrefs::SetInt("launches", 7);
  Engine::Runtime::Shutdown();
  PlayerPrefs back;
  Engine::Status read = PlayerPrefs::ReadSavedText(Content(SaveFiles::Path("(PlayerPrefs).zu")), back);
  ASSERT_TRUE(Succeeds(read));
  EXPECT_EQ(back.Int.Item("launches"), 7);
}

TEST(FileStore, SaveReplacesTheFileAndReadsBackEqual) {
  SaveFiles::RegisterNotes();
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  const std::string before = SaveFiles::ReadBytes(notes->path());
  // The quotes and the line break need escaping in JSON and the "ë" takes more than one byte in
  // UTF-8. The counts add a negative number and the largest 32-bit int.
  notes->title = "Zoë \"quoted\"\n";
  notes->counts = {3, -1, 2147483647};
  File::Save(*notes);
  EXPECT_NE(SaveFiles::ReadBytes(notes->path()), before);
  // The path is already open, so this open reads the file into a new object, and the comparison is
  // with the disk rather than with the object just saved.
  std::shared_ptr<Notes> back = File::Open<Notes>("");
  EXPECT_EQ(back->title, notes->title);
  EXPECT_EQ(back->counts, notes->counts);
  EXPECT_EQ(EntryCount(SaveFiles::DataDir()), 1u);  // no temporary left behind
}

// A save of exactly the bytes that this process last read from or wrote to
// the file, while the file still holds them, leaves the file as it is (the
// same file, not a copy renamed over it); a file removed, damaged or given
// other content since is written again. The quit save's line is the same
// either way, and no error is logged.
TEST(FileStore, ASaveOfWhatTheFileHoldsLeavesItAsItIs) {
  SetLog(3);
  SaveFiles::RegisterNotes();
  const std::string kText = R"({"title":"kept","counts":[4]})";
  // A save that replaces the file puts a new one in its place, which shows as a new inode number.
  // A missing file gives 0, so writing a removed file again also counts as a change.
  auto inode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const struct {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*meanwhile)(const std::string& path);
    bool written;
  } rows[] = {
      {"Unchanged", [](const std::string&) {}, false},
      {"Removed", [](const std::string& path) { std::filesystem::remove(path); }, true},
      {"Damaged", [](const std::string& path) { SaveFiles::WriteBytes(path, "garbage"); }, true},
      {"Truncated", [](const std::string& path) { std::filesystem::resize_file(path, 20); }, true},
      {"OtherText", [](const std::string& path) { SaveFiles::Encode(path, R"({"title":"other","counts":[]})"); },
       true},
  };
  std::vector<std::string> paths;
  std::vector<std::shared_ptr<Notes>> opened;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = SaveFiles::Path(std::string("(Notes)") + row.name + ".zu");
    paths.push_back(path);
    // The file is made before the open, so the bytes last read from it are the very ones that
    // saving the unchanged object would produce.
    SaveFiles::Encode(path, kText);
    std::shared_ptr<Notes> notes = File::Open<Notes>(row.name);
    ASSERT_EQ(notes->title, "kept");
    opened.push_back(notes);
    row.meanwhile(path);
    // Taken after the row's own change, so that a file replaced by that step is not mistaken for
    // one written by File::Save.
    const ino_t before = inode(path);
    LogCapture log;
    File::Save(*notes);
    EXPECT_EQ(Content(path), kText);
    // Old and new file exist side by side until the rename, so their numbers cannot coincide by
    // reuse. For Truncated, the cut to 20 bytes keeps the inode, and a difference can come from
    // the save alone.
    EXPECT_EQ(inode(path) != before, row.written);
    EXPECT_EQ(ErrorLines(log), 0) << testing::PrintToString(log.Texts());
  }
  // What a save wrote counts as well: a changed object is written, and the
  // same once more is not, nor by the quit save.
  std::shared_ptr<Notes> notes = opened[0];
  // The first row's file was left alone by its save, so the first write to it by File::Save comes
  // from this change.
  notes->counts = {5};
  const ino_t read = inode(paths[0]);
  File::Save(*notes);
  const ino_t written = inode(paths[0]);
  EXPECT_NE(written, read);
  File::Save(*notes);
  EXPECT_EQ(inode(paths[0]), written);
  EXPECT_EQ(Content(paths[0]), R"({"title":"kept","counts":[5]})");

  LogCapture log;
  Application::NotifyQuit();
  for (const std::string& path : paths) EXPECT_TRUE(log.Contains(SavedOnQuit(path))) << path;
  // The quit handler logged its line for this path and yet left the file alone, so the line means
  // that the file is up to date, not that bytes were written.
  EXPECT_EQ(inode(paths[0]), written);
  EXPECT_EQ(ErrorLines(log), 0);
}

TEST(FileStore, ThePathIsNotPartOfTheText) {
  SaveFiles::RegisterNotes();
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  notes->counts = {5};
  File::Save(*notes);
  EXPECT_EQ(Content(notes->path()), R"({"title":"untitled","counts":[5]})");
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  File::Save(*prefs);
  EXPECT_EQ(Content(prefs->path()), PlayerPrefs().ToJsonText());
  // Looking for the directory catches a path stored under whatever field name.
  EXPECT_EQ(Content(prefs->path()).find(SaveFiles::DataDir()), std::string::npos);
}

// The file is the record stream of the Base64 cipher text of the JSON text.
TEST(FileStore, FileLayout) {
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  const std::string bytes = SaveFiles::ReadBytes(prefs->path());
  // The same text is encrypted a second time and must give the same bytes as the file. The
  // comparison holds only while encryption depends on nothing but the text and the keys.
  Engine::Result<std::string> sealed = Cryptography::Encrypt(PlayerPrefs().ToJsonText());
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(bytes, *RecordStream::Write(*sealed));
  // This stops the test before the byte checks if the file is too short; back() on an empty string
  // would be undefined.
  ASSERT_GE(bytes.size(), 23u);
  // The length 18 is spelled out because the expected bytes begin with a NUL, where a plain C
  // string would already end.
  EXPECT_EQ(bytes.substr(0, 18),
            std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00\x06", 18));
  EXPECT_EQ(bytes.back(), '\x0B');
}

TEST(FileStore, FirstOpenRemovesWhatAnInterruptedSaveLeft) {
  const std::string path = SaveFiles::Path("(PlayerPrefs).zu");
  // The name of a temporary file is the full path, ".tmp" and six more characters. The next file
  // shares the path as its beginning but not that ending, so clearing by the beginning alone would
  // delete it too.
  SaveFiles::WriteBytes(path + ".tmpAb12Cd", "half a file");
  SaveFiles::WriteBytes(SaveFiles::Path("(PlayerPrefs).zu.other"), "not ours");
  File::Open<PlayerPrefs>("");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmpAb12Cd"));
  EXPECT_TRUE(std::filesystem::exists(SaveFiles::Path("(PlayerPrefs).zu.other")));
  EXPECT_EQ(Content(path), PlayerPrefs().ToJsonText());
}

// ---- failures ------------------------------------------------------------------

TEST(FileStore, DirectoryInTheWayIsLoggedAndSurvived) {
  const std::string path = SaveFiles::Path("(PlayerPrefs).zu");
  std::filesystem::create_directory(path);
  LogCapture log;
  std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>("");
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->Int.Keys.empty());
  // One error for the whole open: the failed read is reported, with no second line from an attempt
  // to put the fresh object there.
  ASSERT_EQ(ErrorLines(log), 1) << testing::PrintToString(log.Texts());
  const std::string line = log.Lines().back().text;
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find("Is a directory"), std::string::npos) << line;

  log.Clear();
  prefs->PrefsTables::SetInt("a", 1);
  File::Save(*prefs);
  Application::NotifyQuit();
  // One error comes from File::Save and one from the quit save, which shows that the object was
  // registered although its open failed.
  EXPECT_EQ(ErrorLines(log), 2) << testing::PrintToString(log.Texts());
  for (const auto& l : log.Lines()) {
    if (l.level == Engine::LogLevel::Error) {
      EXPECT_NE(l.text.find(path), std::string::npos) << l.text;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Opening where nothing may be written: an error line naming the path and the
// reason, the fresh object returned. Saving over a file that may not be
// replaced: an error line, and the old file is intact.
TEST(FileStore, PermissionDeniedIsLoggedAndTheOldFileKept) {
  SaveFiles::RegisterNotes();
  const std::string dir = SaveFiles::DataDir();
  const std::string path = SaveFiles::Path("(Notes).zu");
  SaveFiles::Encode(path, R"({"title":"kept","counts":[]})");
  Device::settings();  // loaded while the asset folder is surely readable
  // Mode 0555 allows listing and reading but no new or renamed entries. The saved file can thus
  // still be opened, while replacing it fails. Root is not bound by these bits, which is why the
  // checks run as an unprivileged user.
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  const std::string before = SaveFiles::ReadBytes(path);

  // The lambda answers with a number: 0 when its checks held, 1 to 7 for the check that failed.
  int result = SaveFiles::AsUnprivilegedUser([&] {
    LogCapture log;
    std::shared_ptr<Notes> notes = File::Open<Notes>("");
    // The read has to succeed without an error line, or the failure seen next might not come from
    // the save.
    if (notes->title != "kept" || ErrorLines(log) != 0) return 1;
    notes->title = "lost?";
    File::Save(*notes);
    auto lines = log.Lines();
    if (lines.empty() || lines.back().level != Engine::LogLevel::Error) return 2;
    if (lines.back().text.find(path) == std::string::npos) return 3;
    if (lines.back().text.find("Permission denied") == std::string::npos) return 4;

    log.Clear();
    std::shared_ptr<Notes> other = File::Open<Notes>("New");  // nothing may be created
    if (other->title != "untitled" || ErrorLines(log) != 1) return 5;
    const std::string text = log.Lines().back().text;
    if (text.find(SaveFiles::Path("(Notes)New.zu")) == std::string::npos) return 6;
    if (text.find("Permission denied") == std::string::npos) return 7;
    Application::NotifyQuit();  // both saves fail, neither crashes
    return 0;
  });
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(result, 0);
  // A save that emptied or overwrote the old file before finding out that it could not finish
  // would show here.
  EXPECT_EQ(SaveFiles::ReadBytes(path), before);
  EXPECT_FALSE(Files::Exists(SaveFiles::Path("(Notes)New.zu")));
}

// Without key material no file can be read. That is not the file's fault:
// the file must not be taken for an unreadable one and replaced.
TEST(FileStore, MissingKeyMaterialKeepsTheFile) {
  SaveFiles::RegisterNotes();
  // The real keys are loaded and the file is sealed before the key file is switched, because
  // nothing can be encrypted with the default keys afterwards.
  Engine::Result<CipherKeys> keys = CipherKeys::Load(Cryptography::DefaultKeyFile());
  ASSERT_TRUE(Succeeds(keys));
  Engine::Result<std::string> sealed = Cryptography::Encrypt(R"({"title":"kept","counts":[]})", *keys);
  ASSERT_TRUE(sealed.ok());
  const std::string path = SaveFiles::Path("(Notes).zu");
  SaveFiles::WriteBytes(path, *RecordStream::Write(*sealed));
  const std::string before = SaveFiles::ReadBytes(path);
  // Naming an absent key file is accepted here; the lack of keys shows when a file is opened or
  // saved.
  ASSERT_TRUE(Cryptography::UseKeyFile(SaveFiles::Path("no-such-keys.json")));

  LogCapture log;
  std::shared_ptr<Notes> notes = File::Open<Notes>("");
  EXPECT_EQ(notes->title, "untitled");
  // This line belongs to the branch that replaces the file, so its absence tells that the open
  // took the other way and kept the content.
  EXPECT_EQ(log.Count(kDeserializeError), 0);
  EXPECT_TRUE(log.Contains("File not opened")) << testing::PrintToString(log.Texts());
  // The object holds "untitled" while the file holds "kept". Both this save and the one on quit
  // must be refused, or the fresh object would wipe out the good content.
  File::Save(*notes);
  Application::NotifyQuit();
  EXPECT_TRUE(log.Contains("File not saved: " + path)) << testing::PrintToString(log.Texts());
  EXPECT_EQ(SaveFiles::ReadBytes(path), before);
}

TEST(FileStore, FileNamesWithPathPartsAreRefused) {
  // The names cover steps to the parent, both kinds of slash, an absolute path and an embedded
  // NUL. The last one needs its length of 3, or it would shrink to the acceptable name "a".
  const std::string names[] = {"../escape", "a/b", "/abs", "a\\b", "..", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    LogCapture log;
    std::shared_ptr<PlayerPrefs> prefs = File::Open<PlayerPrefs>(name);
    ASSERT_NE(prefs, nullptr);
    // An empty path marks an object that has no file. It can be used in memory, but saving it adds
    // an error, which makes the count 2 below.
    EXPECT_TRUE(prefs->path().empty());
    ASSERT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains("Cannot open the file named")) << log.Lines().back().text;
    prefs->PrefsTables::SetInt("a", 1);
    File::Save(*prefs);
    EXPECT_EQ(ErrorLines(log), 2);
  }
  Application::NotifyQuit();
  // The notification must not write the refused objects either: no entry appears in the data
  // folder, not even under a shortened name.
  EXPECT_EQ(EntryCount(SaveFiles::DataDir()), 0u);
}

// Opens from several threads at once: each path is registered once, with one
// quit handler, and every open returns an object with its path.
TEST(FileStore, OpensFromManyThreadsRegisterEachPathOnce) {
  SaveFiles::RegisterNotes();
  // The settings are loaded before the threads start, so the threads do not compete to load them.
  Device::settings();
  const std::string names[] = {"A", "B", "C"};
  std::vector<std::thread> threads;
  std::vector<std::string> paths(8);
  // Each thread takes its own copy of i and writes one element of a vector already sized to 8, so
  // no lock is needed. With i % 3, threads 0, 3 and 6 open "A", 1, 4 and 7 open "B", and 2 and 5
  // open "C", so each first open is contested.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { paths[i] = File::Open<Notes>(names[i % 3])->path(); });
  for (auto& t : threads) t.join();
  std::vector<std::string> opened = FileDelegate::instance()->openedFiles;
  // Which thread registers first depends on scheduling, so the paths are sorted before they are
  // compared.
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{SaveFiles::Path("(Notes)A.zu"), SaveFiles::Path("(Notes)B.zu"),
                                              SaveFiles::Path("(Notes)C.zu")}));
  // Eight opens but three paths: a handler for each open would give 8 here and save the same file
  // several times on quit.
  EXPECT_EQ(FileDelegate::instance()->onQuit.Count(), 3u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(paths[i], SaveFiles::Path("(Notes)" + names[i % 3] + ".zu"));
  for (const std::string& name : names)
    EXPECT_EQ(Content(SaveFiles::Path("(Notes)" + name + ".zu")), R"({"title":"untitled","counts":[]})");
  // Three entries also mean that threads writing the same path at once left no temporary file
  // behind.
  EXPECT_EQ(EntryCount(SaveFiles::DataDir()), 3u);
}
