#pragma once
// The file store: objects kept in files in the persistent data directory.
//
//   std::shared_ptr<Notes> notes = File::Open<Notes>("");      // DATA/(Notes).zu
//   std::shared_ptr<Notes> extra = File::Open<Notes>("Extra"); // DATA/(Notes)Extra.zu
//   notes->lines.push_back("hi");
//   File::Save(*notes);                                       // written now
//
// T implements ISerializable (derive from Serializable<T>), is default
// constructible and is registered with Engine::Types, whose description of its
// fields gives the JSON text; a class may instead give the same text itself
// with two static members (PlayerPrefs does, for speed):
//   static void WriteSavedText(const T& object, std::string& text);
//   static Engine::Status ReadSavedText(const std::string& text, T& out);
//
// The file "(" + simple class name + ")" + fileName + Device fileType holds
// the compact JSON text of the object's fields in declaration order (its path
// is not among them), enciphered by Cryptography::Encrypt, as the one string
// of a record stream (RecordStream.h).
//
// Open reads the file into a new object. When there is no file, a fresh
// object is returned and written at once. When the file was read whole but
// its content is bad (garbage, other key material, fields that do not fit)
// the error line "Can't deserialize, file format not found.\nAttemping
// create another file... " is logged (Device Error bit), the file is deleted
// and the fresh object written in its place. The object's path is set, and
// the first open of each path registers it with FileDelegate, which saves it
// on every quit and, with Device saveEvent OnPause, on every pause, in the
// order of first opening. "File Openned.\n" + path is logged after the open
// (Device Info bit). Every open and save also deletes the temporary files
// that an interrupted save left next to the file, if their writer is gone
// (Files::RemoveTemporaries): two games on one data folder, or the game and
// the slime-save tool, never remove each other's.
//
// A file that cannot be read because of the machine (too many open files,
// permission denied, an I/O error, no memory, a directory or other
// non-regular file in the way, a read cut short, no key material) is not the
// file's fault: it is kept untouched, an error line names the path and the
// system's reason, and the fresh object is returned with its path set and
// registered. That path is then held: Save and the quit and pause saves
// refuse to write over the kept file (with an error line) until a later open
// of the path succeeds; that open's object then takes the held object's place
// in the quit and pause saves, so what the file held is what is written.
//
// Save replaces the file atomically: the old file stays whole until the new
// one is complete. A save whose bytes are exactly those that this process
// last read from or wrote to the file, while the file still holds them
// (read back to make sure), leaves the file as it is: the same bytes stay,
// without a write and its flushes to the disk (the native program; the
// page writes every save). The log lines are the same either way. Each open and save runs on one worker thread that the
// caller joins at once. Nothing throws: a failure while writing (the disk
// full, permission denied, a directory in the way) is logged as an error line
// naming the path and the reason; Open then returns the fresh object (its
// path set and registered, so a later save can still succeed), Save returns
// with the file as it was. A fileName holding "/", "\", ".." or a NUL is
// refused with an error line: the caller gets a fresh object that has no
// file and is never saved. Open and Save are safe from any thread; opens of
// one path from several threads at once register it once.

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "framework/Singletons.h"
#include "persistence/ISerializable.h"
#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"

namespace Vesk {

template <class T>
concept OwnSavedText = requires(const T& object, T& out, const std::string& in, std::string& text) {
  T::WriteSavedText(object, text);
  { T::ReadSavedText(in, out) } -> std::same_as<Engine::Status>;
};

class File {
public:
  template <class T>
  requires std::derived_from<T, ISerializable> && std::default_initializable<T>
  static std::shared_ptr<T> Open(const std::string& fileName);

  template <class T>
  requires std::derived_from<T, ISerializable>
  static void Save(const T& file);

  // Reads the file at `path` again into the object that the path's first
  // open registered (the one its quit and pause saves write), in place, for
  // a file that was replaced from outside, as the page does when its saved
  // data arrives late. A path that was held is then no longer held. False
  // (with an error line) when the path was never opened or its file cannot
  // be read; the object is then left as it was. Call it from the thread that
  // uses the object.
  static bool Reread(const std::string& path);

  // The JSON text of an object, and an object read from it.
  template <class T>
  static Engine::Result<std::string> WriteText(const T& object);
  template <class T>
  static Engine::Status ReadText(const std::string& text, T& out);

  // What the store keeps per open, shared by the open's worker and the save
  // handlers it registers: the file's full path and the opened object.
  class Record {
  public:
    virtual ~Record() = default;
    std::string path;
    // The JSON text of the opened object.
    virtual Engine::Result<std::string> Write() const = 0;
    // Reads `text` into a new object, which then replaces the opened one.
    virtual Engine::Status ReadNew(const std::string& text) = 0;
    // Reads `text` into the opened object itself (its path kept).
    virtual Engine::Status ReadInPlace(const std::string& text) = 0;
    // Sets the opened object's path to `path`.
    virtual void SetObjectPath() = 0;
    // File::Save of the opened object.
    virtual void SaveObject() = 0;
    // Makes the object of `newer` (a record of the same type and path) the
    // opened object.
    virtual void Adopt(const Record& newer) = 0;
  };

private:
  using TextWriter = std::function<Engine::Result<std::string>()>;

  template <class T>
  class TypedRecord;

  // The full path of (className)fileName + fileType; false (with the error
  // line logged) for a refused fileName.
  static bool ComposePath(const std::string& className, const std::string& fileName, std::string& path);
  static void RunOpen(const std::shared_ptr<Record>& record);
  static void RunSave(const std::string& path, const TextWriter& writer);
  static Engine::Result<std::string> FieldsText(const Engine::TypeInfo* type, const void* owner);
  static Engine::Status ReadFields(const Engine::TypeInfo* type, void* owner, const std::string& text);
  static void LogUnregistered(const char* what);
};

template <class T>
class File::TypedRecord final : public File::Record {
public:
  // The opened object; Adopt may replace it from another thread.
  std::shared_ptr<T> Object() const {
    std::lock_guard lock(mutex_);
    return object_;
  }

  Engine::Result<std::string> Write() const override { return File::WriteText(*Object()); }
  Engine::Status ReadNew(const std::string& text) override {
    auto fresh = std::make_shared<T>();
    if (Engine::Status read = File::ReadText(text, *fresh); !read) return read;
    std::lock_guard lock(mutex_);
    object_ = std::move(fresh);
    return {};
  }
  Engine::Status ReadInPlace(const std::string& text) override {
    T fresh;
    if (Engine::Status read = File::ReadText(text, fresh); !read) return read;
    std::shared_ptr<T> object = Object();
    *object = std::move(fresh);
    object->SetPath(path);
    return {};
  }
  void SetObjectPath() override { Object()->SetPath(path); }
  void SaveObject() override { File::Save(*Object()); }
  void Adopt(const Record& newer) override {
    if (auto* same = dynamic_cast<const TypedRecord*>(&newer)) {
      std::shared_ptr<T> object = same->Object();
      std::lock_guard lock(mutex_);
      object_ = std::move(object);
    }
  }

private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> object_ = std::make_shared<T>();
};

template <class T>
Engine::Result<std::string> File::WriteText(const T& object) {
  if constexpr (OwnSavedText<T>) {
    std::string text;
    T::WriteSavedText(object, text);
    return text;
  } else {
    return FieldsText(Engine::Types::Get<T>(), Engine::ErasePtr(const_cast<T*>(&object)));
  }
}

template <class T>
Engine::Status File::ReadText(const std::string& text, T& out) {
  if constexpr (OwnSavedText<T>)
    return T::ReadSavedText(text, out);
  else
    return ReadFields(Engine::Types::Get<T>(), Engine::ErasePtr(&out), text);
}

template <class T>
requires std::derived_from<T, ISerializable> && std::default_initializable<T> std::shared_ptr<T> File::Open(
    const std::string& fileName) {
  auto record = std::make_shared<TypedRecord<T>>();
  if (!Engine::Types::Get<T>()) {
    LogUnregistered("open");
    return record->Object();
  }
  if (!ComposePath(ClassNameOf<T>(), fileName, record->path)) return record->Object();
  RunOpen(record);
  return record->Object();
}

template <class T>
requires std::derived_from<T, ISerializable>
void File::Save(const T& file) {
  RunSave(file.path(), [&file] { return WriteText(file); });
}

}  // namespace Vesk
