#include "platform/engine/SceneManager.h"

#include <utility>

#include "platform/engine/Asset.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Trace.h"

namespace Engine {

namespace {
SceneLoadState& Loads() { return Runtime::State().sceneLoad; }
PreparedScene& Prepared() { return Loads().prepared; }

// The scene file of a build index, relative to the asset folder.
Result<std::string> SceneFile(int buildIndex) {
  Result<std::vector<std::string>> scenes = SceneManager::ReadBuildList();
  if (!scenes) return scenes.error();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes->size()))
    return Error{"scenes/build.json: no scene with build index " + std::to_string(buildIndex)};
  return "scenes/" + (*scenes)[buildIndex];
}
}  // namespace

void SceneManager::LoadScene(int buildIndex) { Loads().pending = buildIndex; }
bool SceneManager::HasPendingLoad() { return Loads().pending >= 0; }
int SceneManager::activeSceneIndex() { return Loads().active; }

Result<std::vector<std::string>> SceneManager::ReadBuildList() {
  const std::string file = "scenes/build.json";
  Result<Json> j = SceneLoader::ParseFile(file);
  if (!j) return j.error();
  if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array())
    return Error{file + ": needs a \"scenes\" list"};
  std::vector<std::string> scenes;
  for (auto& s : (*j)["scenes"]) {
    if (!s.is_string()) return Error{file + ": scene entries are file names"};
    scenes.push_back(s.get<std::string>());
  }
  return scenes;
}

Status SceneManager::LoadNow(int buildIndex) {
  Loads().pending = -1;
  PreparedScene prepared = std::exchange(Prepared(), PreparedScene{});
  const bool usePrepared = prepared.index >= 0 && prepared.index == buildIndex;
  Result<std::string> file = usePrepared ? Result<std::string>(prepared.file) : SceneFile(buildIndex);
  if (!file) return file.error();
  Scene::Current().UnloadForLoad();
  if (Trace::enabled) Trace::Emit("scene", {{"index", buildIndex}});
  Status loaded = usePrepared ? SceneLoader::LoadScene(*file, prepared.scene) : SceneLoader::LoadSceneFile(*file);
  if (!loaded) return loaded;
  Loads().active = buildIndex;
  return {};
}

Status SceneManager::Prepare(int buildIndex) {
  Prepared() = PreparedScene{};
  Result<std::string> file = SceneFile(buildIndex);
  if (!file) return file.error();
  Result<Json> scene = SceneLoader::ParseFile(*file);
  if (!scene) return scene.error();
  Prepared() = PreparedScene{buildIndex, *file, std::move(*scene)};
  return {};
}

Status SceneManager::CarryOutPendingLoad() {
  if (Loads().pending < 0) return {};
  return LoadNow(Loads().pending);
}

}  // namespace Engine
