/*
 * Chooses and creates the folder for saved data, and passes pause and quit on to the current scene
 * after setting the matching flag.
 */
#include "platform/engine/Application.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Scene.h"

namespace Engine {
namespace {
std::string& DataPath() {
  static std::string path;
  return path;
}
}  // namespace

std::string Application::persistentDataPath() {
  std::string& p = DataPath();
  // Worked out on first use and kept; a path set beforehand wins over the environment.
  if (p.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) p = std::string(xdg) + "/slime";
    else if (home && *home) p = std::string(home) + "/.local/share/slime";
    else p = "slime-data";
  }
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p;
}

void Application::SetPersistentDataPath(const std::string& path) { DataPath() = path; }

void Application::NotifyPause(bool paused) {
  isPaused = paused;
  Scene::Current().NotifyPause(paused);
}

void Application::NotifyQuit() {
  // The flag is set before the scene is told, so a handler that quits again returns here.
  if (isQuitting) return;
  isQuitting = true;
  Scene::Current().NotifyQuit();
}

}  // namespace Engine
