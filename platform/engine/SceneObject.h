#pragma once
// Scene objects: named, layered, active or inactive, with a Transform and
// components. The loaded scene owns them; everyone else holds Ref<SceneObject>.
//
//   Ref<SceneObject> o = SceneObject::Create("SoundEffect");
//   AudioSource* s = o->AddComponent<AudioSource>();
//   o->SetActive(false);            // OnDisable now; routines stop
//   SceneObject::Destroy(o.Get());  // carried out at the end of the frame
//   SceneObject::DontDestroyOnLoad(o.Get());
//
// activeSelf is the object's own flag; activeInHierarchy also needs every
// parent active.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class Component;
class Transform;
class Template;

class SceneObject : public Object {
public:

  // Creates an active, empty object in the current scene.
  static Ref<SceneObject> Create(const std::string& name);
  // Copies an object template into the current scene (no parent).
  static Ref<SceneObject> Instantiate(const Template& source);
  static void Destroy(SceneObject* object);
  static void DontDestroyOnLoad(SceneObject* object);
  // First object in the scene with that name (active or not), or null.
  static Ref<SceneObject> Find(const std::string& name);

  ~SceneObject() override;

  int layer = 0;
  std::string id;  // the scene file's id, for scripts and references

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  // Told of each object that SetActive makes active in the hierarchy, after
  // its enable hooks (not during a scene build). One observer: tools only.
  static inline std::function<void(SceneObject*)> activationObserver;

  Transform* transform() const { return transform_; }
  SceneObject* parent() const;
  bool keepAcrossLoads() const { return keep_; }
  bool destroyRequested() const { return destroyRequested_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already made component (the loaders build them by type name).
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object's component, or the first found among its active children.
  template <class T>
  T* GetComponentInChildren() const {
    if (activeInHierarchy())
      if (T* t = GetComponent<T>()) return t;
    for (SceneObject* c : ChildObjects())
      if (T* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  std::vector<SceneObject*> ChildObjects() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  SceneObject();

  bool active_ = true;
  bool keep_ = false;
  bool destroyRequested_ = false;
  bool inScene_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
};

}  // namespace Engine

#include "platform/engine/Transform.h"
