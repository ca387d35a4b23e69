#include "persistence/File.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "persistence/Cryptography.h"
#include "persistence/Device.h"
#include "persistence/FileDelegate.h"
#include "persistence/JsonText.h"
#include "persistence/SavedBytes.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"
#include "platform/os/Files.h"
#include "platform/os/Threads.h"

namespace Vesk {
namespace {

using Json = Engine::Json;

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
Engine::Result<std::string> Pack(const std::string& text, bool encrypt) {
  if (!encrypt) return text;
  Engine::Result<CipherKeys> keys = Cryptography::Keys();
  if (!keys) return keys.error();
  return SavedBytes::Seal(text, *keys);
}

// The JSON text that the file's bytes hold.
Engine::Result<std::string> Unpack(const std::string& bytes, bool encrypt) {
  if (!encrypt) return bytes;
  Engine::Result<CipherKeys> keys = Cryptography::Keys();
  if (!keys) return keys.error();
  return SavedBytes::Unseal(bytes, *keys);
}

// The bytes this process last read from or wrote to each file, so that a
// save of what the file already holds can leave it as it is (Unchanged).
// Used under the path's lock; the map itself under its own.
class KnownBytes {
public:
  void Remember(const std::string& path, std::string bytes) {
#ifdef __EMSCRIPTEN__
    (void)path;  // the page writes every save: nothing to compare with
    (void)bytes;
#else
    std::lock_guard lock(mutex_);
    bytes_[path] = std::move(bytes);
#endif
  }
  bool Matches(const std::string& path, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    auto it = bytes_.find(path);
    return it != bytes_.end() && it->second == bytes;
  }

  static KnownBytes& Get() {
    static KnownBytes known;
    static const bool forgettable = Engine::ProcessStatics::OnReset([] {
      std::lock_guard lock(known.mutex_);
      known.bytes_.clear();
    });
    (void)forgettable;
    return known;
  }

private:
  std::mutex mutex_;
  std::map<std::string, std::string> bytes_;
};

// Whether writing `bytes` would change nothing: they are what this process
// last read from or wrote to the file, and the file holds exactly them now
// (read back, so a file damaged, replaced or removed meanwhile is written).
// The native program's quit save then costs a read instead of a write and
// its two flushes to the disk. The page keeps writing every save: its
// storage follows the writes it sees.
bool Unchanged(const std::string& path, const std::string& bytes) {
#ifdef __EMSCRIPTEN__
  (void)path;
  (void)bytes;
  return false;
#else
  if (!KnownBytes::Get().Matches(path, bytes)) return false;
  Engine::Result<std::string> there = Engine::Files::Read(path, bytes.size());
  return there && *there == bytes;
#endif
}

// Writes the file of the object whose JSON text writer() gives, unless the
// file holds those very bytes already; the error names the path.
template <class TextWriter>
Engine::Status WriteFile(const std::string& path, const TextWriter& writer, bool encrypt) {
  Engine::Result<std::string> text = writer();
  if (!text) return Engine::Error{path + ": " + text.error().message};
  Engine::Result<std::string> bytes = Pack(*text, encrypt);
  if (!bytes) return Engine::Error{path + ": " + bytes.error().message};
  if (Unchanged(path, *bytes)) return {};
  Engine::Status written = Engine::Files::WriteAtomic(path, *bytes);
  if (written) KnownBytes::Get().Remember(path, std::move(*bytes));
  return written;
}

// Without key material no file can be read or written. That is no fault of
// the file, so it must not be taken for an unreadable one and deleted.
Engine::Status CheckKeys(const std::string& path, bool encrypt) {
  if (!encrypt) return {};
  if (Engine::Result<CipherKeys> keys = Cryptography::Keys(); !keys)
    return Engine::Error{path + ": " + keys.error().message};
  return {};
}

// What an interrupted save left next to the file (only a writer's that is
// gone). A leftover harms nothing, so failing to remove it stops nothing.
void RemoveTemporaries(const std::string& path) { static_cast<void>(Engine::Files::RemoveTemporaries(path)); }

// How an open ended: the failure, if any, and whether a file that the
// machine kept the open from reading is left in place.
struct OpenOutcome {
  Engine::Status status;
  bool kept = false;
};

// Steps 1 to 4 of an open, on the worker thread.
OpenOutcome OpenJob(File::Record& record, bool encrypt, bool errorOn) {
  const std::string& path = record.path;
  auto writeFresh = [&] {
    return WriteFile(
        path, [&] { return record.Write(); }, encrypt);
  };
  Engine::Result<Engine::FileKind> kind = Engine::Files::KindOf(path);
  if (!kind) return {kind.error(), true};
  if (*kind == Engine::FileKind::Missing) return {writeFresh(), false};
  // Something is there: only a file that was read whole and whose content is
  // bad may be replaced. Everything else is the machine's fault.
  if (Engine::Status keys = CheckKeys(path, encrypt); !keys) return {keys, true};
  Engine::Result<std::string> bytes = Engine::Files::Read(path, SavedBytes::kMaxFileSize);
  if (!bytes) return {bytes.error(), true};
  if (Engine::Result<std::string> text = Unpack(*bytes, encrypt); text && record.ReadNew(*text)) {
    KnownBytes::Get().Remember(path, std::move(*bytes));
    return {};
  }
  if (errorOn) Engine::Log::Error(kDeserializeError);
  if (Engine::Status deleted = Engine::Files::Delete(path); !deleted) return {deleted, false};
  return {writeFresh(), false};
}

// The store's shared state, for opens and saves on any thread: the one
// FileDelegate, the registered record of each path, the held paths (whose
// file an open had to keep), and one lock per path under which the opens and
// saves of that path run one at a time.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<File::Record>> records;
  std::set<std::string> held;
  std::map<std::string, std::shared_ptr<std::mutex>> pathLocks;

  std::shared_ptr<std::mutex> PathLock(const std::string& path) {
    std::lock_guard lock(mutex);
    auto& slot = pathLocks[path];
    if (!slot) slot = std::make_shared<std::mutex>();
    return slot;
  }

  static Registry& Get() {
    static Registry registry;
    // A process reset forgets what was opened (the delegate goes with the scene).
    static const bool forgettable = Engine::ProcessStatics::OnReset([] {
      std::lock_guard lock(registry.mutex);
      registry.records.clear();
      registry.held.clear();
    });
    (void)forgettable;
    return registry;
  }

  FileDelegate* Delegate() {
    std::lock_guard lock(mutex);
    Scripton<FileDelegate>::Init();
    return FileDelegate::instance();
  }

  bool Held(const std::string& path) {
    std::lock_guard lock(mutex);
    return held.count(path) != 0;
  }
};

// Steps 5 to 9 of an open: the object's path, the hold of a kept file, and
// the save handlers of the path's first open.
void Register(const std::shared_ptr<File::Record>& record, FileDelegate& delegate, bool saveOnPause,
              const OpenOutcome& outcome) {
  record->SetObjectPath();
  Registry& registry = Registry::Get();
  std::lock_guard lock(registry.mutex);
  const std::string& path = record->path;
  auto registered = registry.records.find(path);
  if (outcome.kept) {
    registry.held.insert(path);
  } else if (registry.held.erase(path) != 0 && outcome.status && registered != registry.records.end()) {
    // The held object was a stand-in: the quit and pause saves now write
    // what this open read.
    registered->second->Adopt(*record);
  }
  for (const std::string& p : delegate.openedFiles)
    if (p == path) return;
  delegate.openedFiles.push_back(path);
  registry.records[path] = record;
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
  Registry& registry = Registry::Get();
  FileDelegate* delegate = registry.Delegate();
  const std::string& path = record->path;
  const std::shared_ptr<std::mutex> pathLock = registry.PathLock(path);

  OpenOutcome outcome;
  bool registered = false;
  Engine::Status ran = Engine::Threads::RunAndJoin([&] {
    std::lock_guard lock(*pathLock);
    outcome = OpenJob(*record, settings.encrypt, settings.errorOn);
    RemoveTemporaries(path);
    Register(record, *delegate, settings.saveOnPause, outcome);
    registered = true;
  });
  if (!ran) {
    // The job broke off somewhere: keep whatever is at the path.
    outcome.status = Engine::Error{path + ": " + ran.error().message};
    Engine::Result<Engine::FileKind> kind = Engine::Files::KindOf(path);
    outcome.kept = !kind || *kind != Engine::FileKind::Missing;
  }
  if (!outcome.status) {
    Engine::Log::Error(std::string("File not opened, a fresh object is used") +
                       (outcome.kept ? " and the file is kept as it is until it opens: " : ": ") +
                       outcome.status.error().message);
    if (!registered) Register(record, *delegate, settings.saveOnPause, outcome);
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
  Registry& registry = Registry::Get();
  const std::shared_ptr<std::mutex> pathLock = registry.PathLock(path);
  Engine::Status saved;
  Engine::Status ran = Engine::Threads::RunAndJoin([&] {
    std::lock_guard lock(*pathLock);
    if (registry.Held(path)) {
      saved = Engine::Error{path +
                            ": the file could not be read when it was opened, so it is kept as it is until "
                            "it opens"};
      return;
    }
    saved = CheckKeys(path, settings.encrypt);
    if (saved) saved = WriteFile(path, writer, settings.encrypt);
    RemoveTemporaries(path);
  });
  if (!ran) saved = Engine::Error{path + ": " + ran.error().message};
  if (!saved) Engine::Log::Error("File not saved: " + saved.error().message);
}

bool File::Reread(const std::string& path) {
  const Settings settings = Settings::Read();
  Registry& registry = Registry::Get();
  std::shared_ptr<Record> record;
  {
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.records.find(path); it != registry.records.end()) record = it->second;
  }
  Engine::Status read;
  if (!record) {
    read = Engine::Error{path + ": no object of this file was opened"};
  } else {
    std::lock_guard lock(*registry.PathLock(path));
    Engine::Result<std::string> bytes = Engine::Files::Read(path, SavedBytes::kMaxFileSize);
    Engine::Result<std::string> text = bytes ? Unpack(*bytes, settings.encrypt) : bytes;
    read = text ? record->ReadInPlace(*text) : Engine::Status{text.error()};
    // The file reader's errors name the path already.
    if (!read && bytes) read = Engine::Error{path + ": " + read.error().message};
  }
  if (!read) {
    Engine::Log::Error("File not read again: " + read.error().message);
    return false;
  }
  std::lock_guard lock(registry.mutex);
  registry.held.erase(path);
  return true;
}

Engine::Result<std::string> File::FieldsText(const Engine::TypeInfo* type, const void* owner) {
  if (!type) return Engine::Error{"the class is not registered with the type registry"};
  std::string text = Engine::Types::WriteFields(*type, owner).dump(-1, ' ', false, Json::error_handler_t::replace);
  // A class's fields nest as deep as its type, far below the reader's
  // limit; a text beyond it would never read back, so it is not written.
  if (Engine::Status readable = CheckJsonText(text); !readable) return readable.error();
  return text;
}

Engine::Status File::ReadFields(const Engine::TypeInfo* type, void* owner, const std::string& text) {
  if (!type) return Engine::Error{"the class is not registered with the type registry"};
  Engine::Result<Json> json = ParseJsonText(text);
  if (!json) return json.error();
  if (!json->is_object())
    return Engine::Error{std::string("the text is a JSON ") + json->type_name() + ", not an object"};
  Engine::LoadContext ctx;
  return Engine::Types::ReadFields(*type, owner, *json, ctx);
}

void File::LogUnregistered(const char* what) {
  Engine::Log::Error(std::string("Cannot ") + what +
                     " a file: its class is not registered with the type registry; a fresh object that is "
                     "never saved is used");
}

}  // namespace Vesk
