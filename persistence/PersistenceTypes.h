#pragma once
// Registers the persistence subsystem's classes with the engine's type
// registry: the settings asset "Device", the component "FileDelegate", the
// saved class "PlayerPrefs" and the component "PlayerPrefsDemo". It also
// points the preference tables' "Created key" line at the Device Info bit.
// Idempotent.

namespace Vesk {
void RegisterPersistenceTypes();
}
