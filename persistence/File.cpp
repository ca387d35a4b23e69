#include "persistence/File.h"

#include <optional>

#include "persistence/Cryptography.h"
#include "persistence/Device.h"
#include "persistence/FileDelegate.h"
#include "persistence/RecordStream.h"
#include "platform/engine/Log.h"
#include "platform/os/Files.h"
#include "platform/os/Threads.h"

namespace Vesk {
namespace {

using Json = Engine::Json;

// Saved files are a few kilobytes; a file far beyond this is not one of ours,
// and reading it would only fill the memory.
constexpr std::size_t kMaxFileSize = 256u * 1024 * 1024;

constexpr const char* kDeserializeError =
    "Can't deserialize, file format not found.\nAttemping create another file... ";

// The settings one open or save works with, read on the caller's thread.
struct Settings {
  bool encrypt = true;
  bool infoOn = false;
  bool errorOn = false;
  bool saveOnPause = false;

  static Settings Read() {
    const Device& d = Device::settings();
    return {d.encrypt(), d.InfoOn(), d.ErrorOn(), d.SaveOnPause()};
  }
};

// The bytes of a file holding `text` (the JSON text of an object).
bool Pack(const std::string& text, bool encrypt, std::string& bytes, std::string& error) {
  if (!encrypt) {
    bytes = text;
    return true;
  }
  std::string sealed;
  if (!Cryptography::Encrypt(text, sealed, error)) return false;
  std::optional<std::string> stream = RecordStream::Write(sealed);
  if (!stream) {
    error = "the object's text is too large for a saved file";
    return false;
  }
  bytes = std::move(*stream);
  return true;
}

// The JSON text that the file's bytes hold.
bool Unpack(const std::string& bytes, bool encrypt, std::string& text, std::string& error) {
  if (!encrypt) {
    text = bytes;
    return true;
  }
  std::string sealed;
  if (!RecordStream::Read(bytes, sealed, error)) return false;
  return Cryptography::Decrypt(sealed, text, error);
}

// Writes the file of the object whose JSON text writer(text, error) gives;
// the error names the path.
template <class TextWriter>
bool WriteFile(const std::string& path, const TextWriter& writer, bool encrypt, std::string& error) {
  std::string text, bytes;
  if (!writer(text, error) || !Pack(text, encrypt, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  return Engine::Files::WriteAtomic(path, bytes, error);
}

// Reads the file into a new object; false for any failure (the file cannot be
// read, is no record stream, does not decipher, or its text does not fit).
bool ReadFile(const std::string& path, File::Record& record, bool encrypt) {
  std::string bytes, text, error;
  return Engine::Files::Read(path, bytes, error, kMaxFileSize) && Unpack(bytes, encrypt, text, error) &&
         record.ReadNew(text, error);
}

// Without key material no file can be read or written. That is no fault of
// the file, so it must not be taken for an unreadable one and deleted.
bool CheckKeys(const std::string& path, bool encrypt, std::string& error) {
  if (!encrypt) return true;
  CipherKeys keys;
  if (Cryptography::Keys(keys, error)) return true;
  error = path + ": " + error;
  return false;
}

// Steps 5 to 9 of an open: the object's path, and the save handlers of the
// path's first open.
void Register(const std::shared_ptr<File::Record>& record, FileDelegate& delegate, bool saveOnPause) {
  record->SetObjectPath();
  for (const std::string& p : delegate.openedFiles)
    if (p == record->path) return;
  delegate.openedFiles.push_back(record->path);
  delegate.onQuit.Subscribe([record] {
    if (Device::settings().InfoOn())
      Engine::Log::Info(std::string("File saved, event ") + FileDelegate::kQuitEvent + "\n" + record->path);
    record->SaveObject();
  });
  if (saveOnPause) {
    delegate.onPause.Subscribe([record](bool status) {
      if (!status) return;
      if (Device::settings().InfoOn())
        Engine::Log::Info(std::string("File saved, event ") + FileDelegate::kPauseEvent + "\n" + record->path);
      record->SaveObject();
    });
  }
}

}  // namespace

bool File::ComposePath(const std::string& className, const std::string& fileName, std::string& path) {
  if (fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
      fileName.find("..") != std::string::npos) {
    Engine::Log::Error("Cannot open the file named \"" + fileName + "\" of " + className +
                       ": a name must not hold \"/\", \"\\\", \"..\" or a NUL; a fresh object that is never "
                       "saved is used");
    return false;
  }
  path = Device::filePath(ZuString::insert(className, "(", ")") + fileName + Device::settings().fileType);
  return true;
}

void File::RunOpen(const std::shared_ptr<Record>& record) {
  const Settings settings = Settings::Read();
  Scripton<FileDelegate>::Init();
  FileDelegate* delegate = FileDelegate::instance();
  const std::string& path = record->path;

  bool firstOpen = true;
  for (const std::string& p : delegate->openedFiles) firstOpen &= p != path;

  std::string failure;
  auto job = [&] {
    if (firstOpen) {
      // What an interrupted save of an earlier run left next to the file.
      std::string ignored;
      Engine::Files::RemoveTemporaries(path, ignored);
    }
    if (!CheckKeys(path, settings.encrypt, failure)) return;
    if (Engine::Files::Exists(path)) {
      if (ReadFile(path, *record, settings.encrypt)) return;
      if (settings.errorOn) Engine::Log::Error(kDeserializeError);
      if (!Engine::Files::Delete(path, failure)) return;
    }
    auto write = [&](std::string& text, std::string& error) { return record->Write(text, error); };
    WriteFile(path, write, settings.encrypt, failure);
  };
  std::string escaped;
  bool ran = Engine::Threads::RunAndJoin(
      [&] {
        job();
        Register(record, *delegate, settings.saveOnPause);
      },
      escaped);
  if (!ran) failure = path + ": " + escaped;
  if (!failure.empty()) {
    Engine::Log::Error("File not opened, a fresh object is used: " + failure);
    if (!ran) Register(record, *delegate, settings.saveOnPause);
    return;
  }
  if (settings.infoOn) Engine::Log::Info("File Openned.\n" + path);
}

void File::RunSave(const std::string& path, const TextWriter& writer) {
  if (path.empty()) {
    Engine::Log::Error("File not saved: the object has no file (it was not opened through File::Open)");
    return;
  }
  const Settings settings = Settings::Read();
  std::string failure, escaped;
  bool ran = Engine::Threads::RunAndJoin(
      [&] {
        if (CheckKeys(path, settings.encrypt, failure)) WriteFile(path, writer, settings.encrypt, failure);
      },
      escaped);
  if (!ran) failure = path + ": " + escaped;
  if (!failure.empty()) Engine::Log::Error("File not saved: " + failure);
}

bool File::FieldsText(const Engine::TypeInfo* type, const void* owner, std::string& text, std::string& error) {
  if (!type) {
    error = "the class is not registered with the type registry";
    return false;
  }
  text = Engine::Types::WriteFields(*type, owner).dump(-1, ' ', false, Json::error_handler_t::replace);
  return true;
}

bool File::ReadFields(const Engine::TypeInfo* type, void* owner, const std::string& text, std::string& error) {
  if (!type) {
    error = "the class is not registered with the type registry";
    return false;
  }
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not JSON text";
    return false;
  }
  if (!json.is_object()) {
    error = std::string("the text is a JSON ") + json.type_name() + ", not an object";
    return false;
  }
  Engine::LoadContext ctx;
  error = Engine::Types::ReadFields(*type, owner, json, ctx);
  return error.empty();
}

void File::LogUnregistered(const char* what) {
  Engine::Log::Error(std::string("Cannot ") + what +
                     " a file: its class is not registered with the type registry; a fresh object that is "
                     "never saved is used");
}

}  // namespace Vesk
