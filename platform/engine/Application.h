#pragma once
// The application: frame-rate target, the persistent data directory, and
// the pause and quit notifications that backends raise.
//
//   Application::targetFrameRate = 60;
//   std::string dir = Application::persistentDataPath();
//   Application::NotifyQuit();   // backends: OnApplicationQuit on every component

#include <string>

namespace Engine {

class Application {
public:
  static inline int targetFrameRate = -1;
  static inline bool isQuitting = false;
  static inline bool isPaused = false;

  // Per user on the desktop ($XDG_DATA_HOME/slime or ~/.local/share/slime)
  // unless set; created on first use.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);

  static void NotifyPause(bool paused);
  static void NotifyQuit();
  // Asks the main loop to end after the current frame.
  static void Quit() { quitRequested = true; }
  static inline bool quitRequested = false;
};

}  // namespace Engine
