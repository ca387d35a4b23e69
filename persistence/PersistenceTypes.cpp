/*
 * One guarded function enters the store's classes in the engine's type registry.
 */
#include "persistence/PersistenceTypes.h"

#include "persistence/Device.h"
#include "persistence/FileDelegate.h"
#include "persistence/PlayerPrefs.h"

namespace Vesk {

void RegisterPersistenceTypes() {
  using Engine::Types;
  // Device stands for the whole group: once it is found, nothing below runs again.
  if (Types::Find("Device")) return;
  Types::Register<Device>("Device");
  Types::Register<FileDelegate>("FileDelegate");
  Types::Register<PlayerPrefs>("PlayerPrefs");
  Types::Register<PlayerPrefsDemo>("PlayerPrefsDemo");
  PrefsType::SetCreatedKeyLogging([] { return Device::settings().InfoOn(); });
}

}  // namespace Vesk
