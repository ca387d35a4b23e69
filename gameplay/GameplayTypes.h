#pragma once
// Registers the gameplay components with the engine's type registry.
void RegisterGameplayTypes();
