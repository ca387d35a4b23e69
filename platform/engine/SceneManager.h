#pragma once
// Scene loading by build index. The build list is assets/scenes/build.json:
// {"scenes": ["slime.json", ...]}; index 0 is the first scene.
//
//   SceneManager::LoadScene(0);   // carried out at the start of the next frame
//
// The load destroys every object not kept across loads, builds the new scene
// and wakes its active objects in file order.
//
// A caller that must not hold the thread long (the page) carries the load
// out in parts instead, before the frame that would have done it:
//
//   while (SceneManager::HasPendingLoad()) {
//     Result<bool> done = SceneManager::ContinueLoad(0.004);   // seconds of work
//     if (!done) ...;          // the load's error; no frame should run
//     if (!*done) return;      // the next task (or animation frame) goes on
//   }
//   Runtime::Frame(...);       // the frame finds the scene loaded
//
// The objects, their hooks, the trace and the log come in the same order as
// the one-shot load's; between the parts no frame, input or notification
// may reach the scene.

#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace Engine {

class SceneManager {
public:
  static void LoadScene(int buildIndex);
  // A load is requested, or under way in parts.
  static bool HasPendingLoad();
  // Carries out a requested load (or the rest of one under way in parts,
  // wake-ups held or not); the error names what failed.
  [[nodiscard]] static Status CarryOutPendingLoad();
  // Loads at once (the program's first scene, tests); a load under way in
  // parts is finished first.
  [[nodiscard]] static Status LoadNow(int buildIndex);
  // Carries a requested load out, or on, for about `budgetSeconds` (one
  // step of it at least): true once it is done or none was pending.
  [[nodiscard]] static Result<bool> ContinueLoad(double budgetSeconds);
  // A load has begun in parts and is not done yet.
  static bool LoadingInParts();
  // While held, a load in parts stops before its first wake-up, and
  // ContinueLoad says false without working (the page's start builds scene 0
  // while its saved data is still on its way, and wakes it once it is in).
  static void HoldWakeUps(bool hold);
  static bool WaitingToWake();
  static int activeSceneIndex();
  // The scene files of the build list, in build-index order.
  [[nodiscard]] static Result<std::vector<std::string>> ReadBuildList();
};

}  // namespace Engine
