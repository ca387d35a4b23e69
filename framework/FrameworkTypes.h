#pragma once
// Registers the framework's components and settings assets with the engine's
// type registry ("AudioInitiator", "PoolInitiator", "Audio", "Pool").

namespace Vesk {
void RegisterFrameworkTypes();
}
