#include "platform/engine/SceneManager.h"

#include "platform/engine/Asset.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Trace.h"

namespace Engine {

namespace {
SceneLoadState& Loads() { return Runtime::State().sceneLoad; }
}  // namespace

void SceneManager::LoadScene(int buildIndex) { Loads().pending = buildIndex; }
bool SceneManager::HasPendingLoad() { return Loads().pending >= 0; }
int SceneManager::activeSceneIndex() { return Loads().active; }

bool SceneManager::ReadBuildList(std::vector<std::string>& scenes, std::string& error) {
  std::string text;
  const std::string file = "scenes/build.json";
  if (!Assets::ReadText(file, text, error)) return false;
  Json j;
  if (!SceneLoader::Parse(file, text, j, error)) return false;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = file + ": needs a \"scenes\" list";
    return false;
  }
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) {
      error = file + ": scene entries are file names";
      return false;
    }
    scenes.push_back(s.get<std::string>());
  }
  return true;
}

bool SceneManager::LoadNow(int buildIndex, std::string& error) {
  Loads().pending = -1;
  std::vector<std::string> scenes;
  if (!ReadBuildList(scenes, error)) return false;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
    error = "scenes/build.json: no scene with build index " + std::to_string(buildIndex);
    return false;
  }
  Scene::Current().UnloadForLoad();
  if (Trace::enabled) Trace::Emit("scene", {{"index", buildIndex}});
  if (!SceneLoader::LoadSceneFile("scenes/" + scenes[buildIndex], error)) return false;
  Loads().active = buildIndex;
  return true;
}

bool SceneManager::CarryOutPendingLoad(std::string& error) {
  if (Loads().pending < 0) return true;
  int index = Loads().pending;
  return LoadNow(index, error);
}

}  // namespace Engine
