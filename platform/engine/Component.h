#pragma once
// Components: behaviours attached to a scene object. The engine calls their
// hooks from one place (Scene), in the frame order of the main loop:
//
//   Awake        once, when its scene object first becomes active
//   OnEnable     each time it becomes active (and enabled)
//   Start        once, before its first Update
//   Update       every frame while enabled and active
//   OnPointerDown / OnPointerUp   a press on the object's 2D collider; the
//                release goes to whoever received the press
//   OnGUI        immediate-mode drawing, after the frame is drawn
//   OnDisable, OnDestroy, OnApplicationPause(bool), OnApplicationQuit
//
//   class Spinner : public Component {
//     void Update() override { transform()->Rotate(0, 0, 90 * Time::deltaTime); }
//   };
//   obj->AddComponent<Spinner>();

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;

class Component : public Object {
public:

  SceneObject* sceneObject() const { return owner_; }
  Ref<SceneObject> gameObject() const;
  Transform* transform() const;

  // Disabled components get no Update, OnGUI or pointer hooks; a disabled
  // collider takes no presses and is ignored by overlap queries.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its scene object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  RoutineHandle StartRoutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
  void StopAllRoutines() { Routines::StopAll(this); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace Engine

#include "platform/engine/SceneObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace Engine
