#pragma once
// The loaded scene: owns every scene object and dispatches every lifecycle
// hook from one place. The main loop calls the phases in frame order:
//
//   1 carry out a requested scene load   (SceneManager)
//   2 advance time                       (Time::Advance)
//   3 pointer hooks                      (Input, Physics2D)
//   4 RunStarts    5 RunUpdates          6 frame routines (Routines)
//   7 animators    8 particles and audio 9 draw, then RunGUI
//   10 end-of-frame routines             11 CarryOutDestructions
//
// Activation: an object that becomes active for the first time runs Awake
// then OnEnable on each component in order; later activations run OnEnable
// only; deactivation runs OnDisable and stops the routines its components
// host. Destruction runs OnDisable, then every OnDestroy, then stops the
// routines and clears the components' reflected references into the scene.
// While a scene file is being built, hooks wait until it is complete.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

class Scene {
public:
  // The engine state's scene.
  static Scene& Current();

  // Takes ownership of a new object (created active). Hooks run at once
  // unless a build is in progress.
  SceneObject* Adopt(std::unique_ptr<SceneObject> object);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // A build adds many objects, then wakes the active ones in order.
  void BeginBuild();
  void EndBuild(const std::vector<SceneObject*>& built);
  // EndBuild in parts: FinishBuilding ends the build and says whether its
  // objects may wake now (not within another build); then WakeBuilt on each
  // built object in order, with nothing else in between.
  bool FinishBuilding();
  void WakeBuilt(SceneObject* object);
  // Drops objects of a failed build without running any hook on them.
  void DiscardBuild(const std::vector<SceneObject*>& built);
  bool building() const { return buildDepth_ > 0; }

  void RunStarts();
  void RunUpdates();
  void RunGUI();
  void CarryOutDestructions();

  // Destroys every object not kept across loads, at once.
  void UnloadForLoad();
  // The same in parts: the top-level objects to go, each destroyed by
  // UnloadRoot in order, then EndUnload, with nothing else in between.
  std::vector<Ref<SceneObject>> RootsToUnload() const;
  void UnloadRoot(const Ref<SceneObject>& root);
  void EndUnload();
  // Destroys everything (program end).
  void Shutdown();

  void NotifyPause(bool paused);
  void NotifyQuit();

  // Called by SceneObject.
  void OnActivated(SceneObject* object);
  void OnDeactivated(SceneObject* object);
  void OnComponentAdded(Component* component);
  void RequestDestroy(SceneObject* object);
  void OnComponentEnabled(Component* c, bool enabled);

  size_t graveyardSize() const { return graveyard_.size(); }
  // Destroyed objects still referenced, handed from one engine to the next.
  std::vector<std::unique_ptr<SceneObject>> ReleaseGraveyard() { return std::move(graveyard_); }
  void AdoptGraveyard(std::vector<std::unique_ptr<SceneObject>> objects) { graveyard_ = std::move(objects); }

private:
  void Enable(Component* c);
  void Disable(Component* c);
  void Wake(SceneObject* object);
  void DestroyNow(SceneObject* object);
  void SweepGraveyard();

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startBatch_;  // RunStarts' working list, empty between calls
  std::vector<Ref<SceneObject>> destroyQueue_;
  int buildDepth_ = 0;
};

}  // namespace Engine
