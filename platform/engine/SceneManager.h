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

namespace Engine {

class SceneManager {
public:
  static void LoadScene(int buildIndex);
  static bool HasPendingLoad();
  // Carries out a requested load; false (with the error) when it failed.
  static bool CarryOutPendingLoad(std::string& error);
  // Loads at once (the program's first scene, tests).
  static bool LoadNow(int buildIndex, std::string& error);
  static int activeSceneIndex();
  static bool ReadBuildList(std::vector<std::string>& scenes, std::string& error);
};

}  // namespace Engine
