#pragma once
// The application: frame-rate target, the persistent data directory, and
// the pause and quit notifications that backends raise.
//
//   Application::targetFrameRate = 60;
//   std::string dir = Application::persistentDataPath();
//   Application::NotifyQuit();   // backends: OnApplicationQuit on every component

#include <string>

namespace Engine {

// The run's flags, kept in the engine state (a fresh engine has not quit).
struct ApplicationState {
  int targetFrameRate = -1;
  bool isQuitting = false;
  bool isPaused = false;
  bool quitRequested = false;
};

class Application {
public:
  static int& targetFrameRate;
  static bool& isQuitting;
  static bool& isPaused;

  // Per user on the desktop ($XDG_DATA_HOME/slime or ~/.local/share/slime)
  // unless set; created on first use.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);

  static void NotifyPause(bool paused);
  static void NotifyQuit();
  // Asks the main loop to end after the current frame.
  static void Quit() { quitRequested = true; }
  static bool& quitRequested;
};

}  // namespace Engine
