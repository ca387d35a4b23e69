#pragma once
// Scene loading by build index. The build list is assets/scenes/build.json:
// {"scenes": ["slime.json", ...]}; index 0 is the first scene.
//
//   SceneManager::LoadScene(0);   // carried out at the start of the next frame
//
// The load destroys every object not kept across loads, builds the new scene
// and wakes its active objects in file order.

#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace Engine {

class SceneManager {
public:
  static void LoadScene(int buildIndex);
  static bool HasPendingLoad();
  // Carries out a requested load; the error names what failed.
  [[nodiscard]] static Status CarryOutPendingLoad();
  // Loads at once (the program's first scene, tests).
  [[nodiscard]] static Status LoadNow(int buildIndex);
  // Reads and parses the scene now and builds nothing; the next LoadNow of
  // the same index builds from it without reading the files again (the page
  // does the two in separate tasks). Any LoadNow drops what was prepared.
  [[nodiscard]] static Status Prepare(int buildIndex);
  static int activeSceneIndex();
  // The scene files of the build list, in build-index order.
  [[nodiscard]] static Result<std::vector<std::string>> ReadBuildList();
};

}  // namespace Engine
