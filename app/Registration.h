#pragma once
// Registers every component and settings-asset class of the game with the
// engine's type registry: the engine's own, the framework's, the gameplay's
// and the monetization's. Idempotent.

namespace App {
void RegisterAllTypes();
}
