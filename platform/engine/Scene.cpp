#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/EngineState.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {
// Calls `hook` on each enabled component (past the transform) of each object
// active in the hierarchy, in scene order. Objects made meanwhile wait for
// the next walk; components added to an object being walked are reached.
template <class Hook>
void ForEachEnabled(const std::vector<std::unique_ptr<SceneObject>>& objects, Hook hook) {
  size_t n = objects.size();
  for (size_t i = 0; i < n && i < objects.size(); ++i) {
    SceneObject* o = objects[i].get();
    if (!o->activeInHierarchy()) continue;
    for (size_t j = 1; j < o->components().size(); ++j) {
      Component* c = o->components()[j].get();
      if (c->enabled()) hook(c);
    }
  }
}
}  // namespace

Scene& Scene::Current() { return Runtime::State().scene; }

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> object) {
  SceneObject* raw = object.get();
  raw->inScene_ = true;
  objects_.push_back(std::move(object));
  for (auto& c : raw->components_) pendingStart_.push_back(Ref<Component>(c.get()));
  if (!building() && raw->activeInHierarchy()) Wake(raw);
  return raw;
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild(const std::vector<SceneObject*>& built) {
  if (!FinishBuilding()) return;
  for (SceneObject* o : built) WakeBuilt(o);
}

bool Scene::FinishBuilding() {
  --buildDepth_;
  return !building();
}

void Scene::WakeBuilt(SceneObject* o) {
  if (o->Exists() && o->activeInHierarchy()) Wake(o);
}

void Scene::DiscardBuild(const std::vector<SceneObject*>& built) {
  --buildDepth_;
  for (SceneObject* o : built) {
    o->MarkDestroyed();
    for (auto& c : o->components_) c->MarkDestroyed();
  }
  for (SceneObject* o : built) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
    if (it != objects_.end()) {
      graveyard_.push_back(std::move(*it));
      objects_.erase(it);
    }
  }
  for (SceneObject* o : built) {
    if (Transform* p = o->transform()->parent()) {
      if (std::find(built.begin(), built.end(), p->sceneObject()) == built.end()) o->transform()->SetParent(nullptr, false);
    }
  }
}

// The one way a component comes alive: Awake the first time, then OnEnable
// if it is still enabled on an object still active (Awake may change both).
void Scene::Enable(Component* c) {
  SceneObject* o = c->owner_;
  if (!o->Exists() || !o->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->enableCalled_ && o->activeInHierarchy()) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

// The one way it goes quiet: OnDisable, if OnEnable ran since the last one.
void Scene::Disable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

// Wakes the object's components in order, stopping if a hook deactivates or
// destroys the object. Children are woken by the caller's walk, in file order.
void Scene::Wake(SceneObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    if (!o->activeInHierarchy() || !o->Exists()) return;
    Enable(o->components_[i].get());
  }
}

void Scene::OnActivated(SceneObject* object) {
  if (building()) return;
  Wake(object);
  for (SceneObject* child : object->ChildObjects())
    if (child->active_) OnActivated(child);
}

void Scene::OnDeactivated(SceneObject* object) {
  for (auto& c : object->components_) {
    Disable(c.get());
    Routines::StopAll(c.get());
  }
  for (SceneObject* child : object->ChildObjects())
    if (child->active_) OnDeactivated(child);
}

void Scene::OnComponentAdded(Component* component) {
  pendingStart_.push_back(Ref<Component>(component));
  if (!building()) Enable(component);
}

void Scene::OnComponentEnabled(Component* c, bool enabled) {
  if (building() || !c->owner_->activeInHierarchy()) return;
  if (enabled)
    Enable(c);
  else
    Disable(c);
}

void Scene::RunStarts() {
  if (pendingStart_.empty()) return;
  // Walks this frame's list from a second buffer kept from frame to frame:
  // components that cannot start yet, and those that Start hooks add, wait
  // in pendingStart_ again without a new list being made every frame.
  startBatch_.swap(pendingStart_);
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    Ref<Component>& c = startBatch_[i];
    if (!c) continue;
    if (c->started_) continue;
    if (!c->isActiveAndEnabled() || c->owner_->destroyRequested_) {
      pendingStart_.push_back(std::move(c));
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startBatch_.clear();
}

void Scene::RunUpdates() {
  size_t n = objects_.size();
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (!o->activeInHierarchy()) continue;
    size_t m = o->components_.size();
    for (size_t j = 1; j < m; ++j) {  // component 0 is the transform
      Component* c = o->components_[j].get();
      if (c->enabled_ && c->started_) c->Update();
      if (!o->activeInHierarchy()) break;
    }
  }
}

void Scene::RunGUI() {
  ForEachEnabled(objects_, [](Component* c) {
    if (c->started_) c->OnGUI();
  });
}

void Scene::RequestDestroy(SceneObject* object) {
  if (object->destroyRequested_ || !object->Exists()) return;
  object->destroyRequested_ = true;
  destroyQueue_.push_back(Ref<SceneObject>(object));
}

void Scene::DestroyNow(SceneObject* o) {
  if (!o->Exists()) return;
  for (SceneObject* child : o->ChildObjects()) DestroyNow(child);
  if (o->activeInHierarchy() && !building())
    for (auto& c : o->components_) Disable(c.get());
  for (auto& c : o->components_)
    if (c->awoken_) c->OnDestroy();
  // After every OnDestroy, so routines those hooks start end here too, and
  // the references they read are still set. What the components refer to in
  // the scene is let go, so destroyed objects that refer to each other can
  // still be freed.
  for (auto& c : o->components_) {
    Routines::StopAll(c.get());
    Types::ReleaseSceneRefs(*c);
    c->MarkDestroyed();
  }
  o->MarkDestroyed();
  o->transform()->SetParent(nullptr, false);
  auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
  if (it != objects_.end()) {
    graveyard_.push_back(std::move(*it));
    objects_.erase(it);
  }
}

void Scene::CarryOutDestructions() {
  while (!destroyQueue_.empty()) {
    std::vector<Ref<SceneObject>> queue;
    queue.swap(destroyQueue_);
    for (auto& o : queue)
      if (o) DestroyNow(o.Get());
  }
  SweepGraveyard();
}

void Scene::SweepGraveyard() {
  if (graveyard_.empty()) return;
  std::erase_if(graveyard_, [](const std::unique_ptr<SceneObject>& o) {
    if (o->Life().use_count() > 1) return false;
    for (auto& c : o->components_)
      if (c->Life().use_count() > 1) return false;
    return true;
  });
}

void Scene::UnloadForLoad() {
  for (auto& r : RootsToUnload()) UnloadRoot(r);
  EndUnload();
}

std::vector<Ref<SceneObject>> Scene::RootsToUnload() const {
  std::vector<Ref<SceneObject>> roots;
  for (auto& o : objects_)
    if (!o->parent() && !o->keep_) roots.push_back(Ref<SceneObject>(o.get()));
  return roots;
}

void Scene::UnloadRoot(const Ref<SceneObject>& root) {
  if (root) DestroyNow(root.Get());
}

void Scene::EndUnload() {
  std::erase_if(pendingStart_, [](const Ref<Component>& c) { return !c; });
  SweepGraveyard();
}

void Scene::Shutdown() {
  std::vector<Ref<SceneObject>> roots;
  for (auto& o : objects_)
    if (!o->parent()) roots.push_back(Ref<SceneObject>(o.get()));
  for (auto& r : roots)
    if (r) DestroyNow(r.Get());
  pendingStart_.clear();
  destroyQueue_.clear();
  SweepGraveyard();
}

void Scene::NotifyPause(bool paused) {
  ForEachEnabled(objects_, [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::NotifyQuit() {
  ForEachEnabled(objects_, [](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace Engine
