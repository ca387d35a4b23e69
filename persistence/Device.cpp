#include "persistence/Device.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Vesk {

void Device::Reflect(Engine::TypeBuilder<Device>& t) {
  t.Field("logType", &Device::logType);
  t.Field("saveEvent", &Device::saveEvent);
  t.Field("fileDirectory", &Device::fileDirectory);
  t.Field("fileType", &Device::fileType);
}

Device& Device::settings() {
  // Chosen once, so that a missing or malformed asset is reported once.
  static Device* const chosen = [] {
    if (Device* loaded = instance()) return loaded;
    Engine::Log::Error("The settings asset resources/Device.json is missing or unreadable; saved files use the "
                       "built-in settings");
    static Device fallback;
    return &fallback;
  }();
  return *chosen;
}

std::string Device::path(const std::string& /*directory*/) { return Engine::Application::persistentDataPath(); }

std::string Device::filePath(const std::string& fileName) {
  settings();
  return Join(Engine::Application::persistentDataPath(), fileName);
}

std::string Device::Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace Vesk
