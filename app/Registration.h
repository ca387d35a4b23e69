#pragma once
// Registers every component and settings-asset class of the game with the
// engine's type registry: the engine's own, the framework's, the gameplay's
// and the monetization's. Idempotent.
//
//   App::RegisterAllTypes();
//   // or a group at a time (the page's start-up, a task for each):
//   for (int g = 0; g < App::kTypeGroups; ++g) App::RegisterTypeGroup(g);
//
// A group's classes may derive from those of the groups before it.

namespace App {
inline constexpr int kTypeGroups = 5;
void RegisterTypeGroup(int group);
void RegisterAllTypes();
}
