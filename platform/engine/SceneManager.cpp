/*
 * Replaces the current scene with another from the build list, either in one go or spread over
 * several calls under a time budget. A request only stores an index in the engine state;
 * ContinueLoad or CarryOutPendingLoad takes it up later. Both routes find the file name, destroy
 * the old objects that are not kept, build the new ones, and record the active index only after
 * success. A load in parts keeps its progress in inParts between calls, and LoadNow finishes such
 * a load before starting its own.
 */
#include "platform/engine/SceneManager.h"

#include <chrono>
#include <limits>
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

// The scene file of a build index, relative to the asset folder.
Result<std::string> SceneFile(int buildIndex) {
  Result<std::vector<std::string>> scenes = SceneManager::ReadBuildList();
  if (!scenes) return scenes.error();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes->size()))
    return Error{"scenes/build.json: no scene with build index " + std::to_string(buildIndex)};
  return "scenes/" + (*scenes)[buildIndex];
}

// Between the old scene's going and the new one's build.
void TraceLoad(int buildIndex) {
  if (Trace::enabled) Trace::Emit("scene", {{"index", buildIndex}});
}
}  // namespace

// A later request overwrites one not yet taken up, and a negative index leaves none pending.
void SceneManager::LoadScene(int buildIndex) { Loads().pending = buildIndex; }
bool SceneManager::HasPendingLoad() { return Loads().pending >= 0 || Loads().inParts; }
bool SceneManager::LoadingInParts() { return Loads().inParts != nullptr; }
void SceneManager::HoldWakeUps(bool hold) { Loads().holdWake = hold; }
bool SceneManager::WaitingToWake() {
  const SceneLoadState& loads = Loads();
  return loads.holdWake && loads.inParts && loads.inParts->build && loads.inParts->build->readyToWake();
}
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
  if (LoadingInParts())
    if (Status finished = CarryOutPendingLoad(); !finished) return finished;
  // Cleared before any hook of the unload or the build can run, so a scene requested from one
  // stays pending.
  Loads().pending = -1;
  // Looked up before the unload, so a bad index leaves the old scene standing.
  Result<std::string> file = SceneFile(buildIndex);
  if (!file) return file.error();
  Scene::Current().UnloadForLoad();
  TraceLoad(buildIndex);
  if (Status loaded = SceneLoader::LoadSceneFile(*file); !loaded) return loaded;
  Loads().active = buildIndex;
  return {};
}

Result<bool> SceneManager::ContinueLoad(double budgetSeconds) {
  using Clock = SceneBuild::Clock;
  // Infinity cannot be converted to the clock's integer ticks, so it maps to max(), which
  // SceneBuild takes as no deadline.
  const Clock::time_point deadline =
      budgetSeconds == std::numeric_limits<double>::infinity()
          ? Clock::time_point::max()
          : Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
  SceneLoadState& loads = Loads();
  if (!loads.inParts) {
    if (loads.pending < 0) return true;
    const int index = std::exchange(loads.pending, -1);
    Result<std::string> file = SceneFile(index);
    if (!file) return file.error();
    loads.inParts = std::make_unique<SceneLoadInParts>();
    loads.inParts->index = index;
    loads.inParts->file = *file;
    loads.inParts->unload = Scene::Current().RootsToUnload();
  }
  SceneLoadInParts& load = *loads.inParts;
  auto fail = [&loads](Error error) -> Result<bool> {
    loads.inParts.reset();
    return error;
  };
  bool worked = false;
  // The first check in a call passes even when time is up, so every call advances. With budget 0
  // and two roots, two calls unload one each, the third reads the file, and the fourth begins
  // building.
  auto more = [&worked, deadline] { return !std::exchange(worked, true) || Clock::now() < deadline; };
  while (load.unloaded < load.unload.size() && more()) Scene::Current().UnloadRoot(load.unload[load.unloaded++]);
  if (load.unloaded < load.unload.size()) return false;
  if (!load.build) {
    if (!more()) return false;
    Scene::Current().EndUnload();
    TraceLoad(load.index);
    Result<std::string> text = Assets::ReadText(load.file);
    if (!text) return fail(text.error());
    load.build = std::make_unique<SceneBuild>(load.file, std::move(*text));
  }
  if (!more()) return false;
  Result<bool> built = load.build->Continue(deadline, !loads.holdWake);
  if (!built) return fail(built.error());
  if (!*built) return false;
  // The index is read before the reset, which destroys what load refers to.
  loads.active = load.index;
  loads.inParts.reset();
  return true;
}

Status SceneManager::CarryOutPendingLoad() {
  if (LoadingInParts()) {
    // With wake-ups held, even an unlimited ContinueLoad stops before the first one and returns
    // false, which the code below would report as success.
    HoldWakeUps(false);
    Result<bool> finished = ContinueLoad(std::numeric_limits<double>::infinity());
    return finished ? Status{} : Status{finished.error()};
  }
  if (Loads().pending < 0) return {};
  return LoadNow(Loads().pending);
}

}  // namespace Engine
