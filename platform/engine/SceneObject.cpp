/*
 * Objects keep their own flags and components here, while the current Scene owns them and is told
 * of changes. Create hands a new object to the scene through Adopt, and Destroy passes it a
 * request. Changes to active state, enabled state and the component list reach the scene only when
 * inScene_ is set, and whether an object counts as active depends on its whole parent chain, read
 * through Transform.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"

namespace Engine {

// The Transform goes in first, so it heads components_, and transform_ points into what that list
// owns.
SceneObject::SceneObject() {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

Ref<SceneObject> SceneObject::Create(const std::string& name) {
  std::unique_ptr<SceneObject> o(new SceneObject());
  o->name = name;
  o->id = name;
  return Ref<SceneObject>(Scene::Current().Adopt(std::move(o)));
}

Ref<SceneObject> SceneObject::Instantiate(const Template& source) { return source.Instantiate(); }

void SceneObject::Destroy(SceneObject* object) {
  if (object) Scene::Current().RequestDestroy(object);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  // The flag goes on the topmost ancestor: for a grandchild, it is the grandparent's keep_ that is
  // set.
  SceneObject* root = object;
  while (root->parent()) root = root->parent();
  root->keep_ = true;
}

Ref<SceneObject> SceneObject::Find(const std::string& name) {
  for (auto& o : Scene::Current().objects())
    if (o->name == name && !o->destroyRequested_) return Ref<SceneObject>(o.get());
  return {};
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_->parent();
  return p ? p->sceneObject() : nullptr;
}

std::vector<SceneObject*> SceneObject::ChildObjects() const {
  std::vector<SceneObject*> out;
  for (Transform* c : transform_->children()) out.push_back(c->sceneObject());
  return out;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool value) {
  if (active_ == value) return;
  // Compared before and after the flag flips: for a child switched on under an inactive parent,
  // both are false, so active_ changes but the scene is not told.
  bool was = activeInHierarchy();
  active_ = value;
  bool now = activeInHierarchy();
  if (Trace::enabled && inScene_ && !Scene::Current().building())
    Trace::Emit(value ? "activate" : "deactivate", {{"object", name}});
  if (!inScene_ || !Exists()) return;
  if (!was && now) Scene::Current().OnActivated(this);
  if (was && !now) Scene::Current().OnDeactivated(this);
  if (!was && now && activationObserver && !Scene::Current().building()) activationObserver(this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  // owner_ is set before this call, so the scene gets a component that already knows its object.
  if (inScene_) Scene::Current().OnComponentAdded(raw);
  return raw;
}

Ref<SceneObject> Component::gameObject() const { return Ref<SceneObject>(owner_); }
Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (owner_ && owner_->inScene_) Scene::Current().OnComponentEnabled(this, value);
}

}  // namespace Engine
