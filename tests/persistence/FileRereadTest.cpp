// Reading a file again into the object opened from it, for a file replaced
// from outside (the page's saved data arriving late): the same object takes
// the file's content, a held path is released, and a file that cannot be
// read leaves the object as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "SaveFiles.h"
#include "persistence/Device.h"
#include "persistence/File.h"
#include "platform/engine/Log.h"
#include "platform/os/FileFaults.h"

using Engine::LogCapture;
using SaveFiles::Notes;
using namespace Vesk;

namespace {

// A file name no open of this process has used yet: Reread works on the
// object of a path's first open.
std::string FreshName(const std::string& stem) {
  static int made = 0;
  return stem + std::to_string(++made);
}

std::string Content(const std::string& path) {
  std::string json;
  return SaveFiles::Decode(path, json) ? json : "";
}

}  // namespace

TEST(FileReread, TheOpenedObjectTakesTheReplacedFile) {
  SaveFiles::RegisterNotes();
  std::shared_ptr<Notes> notes = File::Open<Notes>(FreshName("Reread"));
  const std::string path = notes->path();
  notes->title = "made meanwhile";
  SaveFiles::Encode(path, R"({"title":"arrived","counts":[3]})");
  ASSERT_TRUE(File::Reread(path));
  EXPECT_EQ(notes->title, "arrived");
  EXPECT_EQ(notes->counts, std::vector<int>{3});
  EXPECT_EQ(notes->path(), path);
  // What is saved from now on is that content.
  notes->counts.push_back(4);
  File::Save(*notes);
  EXPECT_EQ(Content(path), R"({"title":"arrived","counts":[3,4]})");
}

TEST(FileReread, AFileThatCannotBeReadChangesNothing) {
  SaveFiles::RegisterNotes();
  std::shared_ptr<Notes> notes = File::Open<Notes>(FreshName("RereadBad"));
  notes->title = "kept";
  LogCapture log;
  SaveFiles::WriteBytes(notes->path(), "garbage");
  EXPECT_FALSE(File::Reread(notes->path()));
  EXPECT_EQ(notes->title, "kept");
  EXPECT_TRUE(log.Contains("File not read again: " + notes->path())) << testing::PrintToString(log.Texts());
  EXPECT_FALSE(File::Reread(SaveFiles::Path("(Notes)NeverOpened.zu")));
  EXPECT_TRUE(log.Contains("no object of this file was opened"));
}

// A path whose file the machine kept from being read is held; once the
// file reads, saves go through again.
TEST(FileReread, AHeldPathIsReleased) {
  SaveFiles::RegisterNotes();
  Device::settings().logType = static_cast<LogType>(3);
  const std::string name = FreshName("RereadHeld"), path = SaveFiles::Path("(Notes)" + name + ".zu");
  SaveFiles::Encode(path, R"({"title":"good","counts":[]})");
  Engine::FileFaults::FailNext(Engine::FileFaults::Op::Read, EIO);
  std::shared_ptr<Notes> notes = File::Open<Notes>(name);
  Engine::FileFaults::Clear();
  ASSERT_EQ(notes->title, "untitled");
  ASSERT_TRUE(File::Reread(path));
  EXPECT_EQ(notes->title, "good");
  notes->title = "saved";
  File::Save(*notes);
  EXPECT_EQ(Content(path), R"({"title":"saved","counts":[]})");
}
