/*
 * Picks one settings object per process, the loaded asset or a built-in fallback, and composes the
 * paths of saved files. Later callers get the published pointer without locking, until a process
 * reset clears it and the next call chooses again.
 */
#include "persistence/Device.h"

#include <atomic>
#include <mutex>

#include "platform/base/ProcessStatics.h"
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
  // Chosen once (again after a process reset), so that a missing or
  // malformed asset is reported once; workers read it too.
  static std::mutex choosing;
  static std::atomic<Device*> chosen{nullptr};
  if (Device* d = chosen.load(std::memory_order_acquire)) return *d;
  std::lock_guard lock(choosing);
  // Another thread may have chosen while this one waited for the lock; without this check the
  // error could be logged twice.
  if (Device* d = chosen.load(std::memory_order_relaxed)) return *d;
  static const bool forgettable = Engine::ProcessStatics::OnReset([] { chosen = nullptr; });
  (void)forgettable;
  Device* d = instance();
  if (!d) {
    Engine::Log::Error(
        "The settings asset resources/Device.json is missing or unreadable; saved files use the "
        "built-in settings");
    // Static, because callers keep references to it after this call returns.
    static Device fallback;
    d = &fallback;
  }
  chosen.store(d, std::memory_order_release);
  return *d;
}

std::string Device::path(const std::string& /*directory*/) { return Engine::Application::persistentDataPath(); }

std::string Device::filePath(const std::string& fileName) {
  // Called for its effect alone: a missing asset is reported even if only a path is asked for.
  settings();
  return Join(Engine::Application::persistentDataPath(), fileName);
}

std::string Device::Join(const std::string& directory, const std::string& name) {
  // An empty directory yields the bare name, not "/name" at the root.
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace Vesk
