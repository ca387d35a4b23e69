#pragma once
// Registers the engine's own component and asset classes with the type
// registry, so scene files can name them. Call once at start (the program
// and the test main do).

namespace Engine {
void RegisterEngineTypes();
}
