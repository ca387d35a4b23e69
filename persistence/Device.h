#pragma once
// The settings of the file store: which of its log lines are written, when
// opened files are saved, and the extension of saved files. Loaded from the
// settings asset assets/resources/Device.json on first use.
//
//   const Device& d = Device::settings();            // the asset, or built-in values
//   if (d.InfoOn()) Log::Info(...);
//   std::string file = Device::filePath<PlayerPrefs>();   // DATA/(PlayerPrefs).zu
//   std::string other = Device::filePath("notes.txt");    // DATA/notes.txt
//
// Every saved file lies directly in the persistent data directory
// (Engine::Application::persistentDataPath()); `fileDirectory` is kept in the
// asset but no path is composed from it. The settings are read-only at run
// time. A missing or malformed asset is logged once as an error and the
// constructor's values are used instead.

#include <cstdint>
#include <string>

#include "framework/Singletons.h"

namespace Vesk {

// A flag set: both may be on (3), none (0) silences every line.
enum class LogType : std::int32_t { Info = 1, Error = 2 };
// A flag set: files are always saved on quit; OnPause adds a save on every pause.
enum class SaveEvent : std::int32_t { OnQuit = 0, OnPause = 1 };

class Device : public ScriptableSingleton<Device> {
public:
  static void Reflect(Engine::TypeBuilder<Device>& t);

  LogType logType = static_cast<LogType>(0);    // check boxes in the editor
  SaveEvent saveEvent = SaveEvent::OnQuit;       // check boxes in the editor
  std::string fileDirectory = "/Vesk/File/Files";  // hidden in the editor while playing
  std::string fileType = ".zu";                    // hidden in the editor while playing

  // Saved files are always enciphered.
  bool encrypt() const { return true; }

  bool InfoOn() const { return (static_cast<std::int32_t>(logType) & static_cast<std::int32_t>(LogType::Info)) != 0; }
  bool ErrorOn() const {
    return (static_cast<std::int32_t>(logType) & static_cast<std::int32_t>(LogType::Error)) != 0;
  }
  bool SaveOnPause() const {
    return (static_cast<std::int32_t>(saveEvent) & static_cast<std::int32_t>(SaveEvent::OnPause)) != 0;
  }

  // The loaded settings asset; the constructor's values when it is missing.
  static Device& settings();

  // The persistent data directory, whatever `directory` says.
  static std::string path(const std::string& directory);
  // `fileName` in the persistent data directory.
  static std::string filePath(const std::string& fileName);
  // The default file of T: "(" + T's simple class name + ")" + fileType.
  template <class T>
  static std::string filePath() {
    return filePath(ZuString::insert(ClassNameOf<T>(), "(", ")") + settings().fileType);
  }

  // `directory`, a "/" unless it ends with one, then `name`.
  static std::string Join(const std::string& directory, const std::string& name);
};

}  // namespace Vesk
