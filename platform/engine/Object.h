#pragma once
// Objects and the handle that refers to them.
//
// Every scene object, component and asset derives from Object. Code that
// refers to an object holds a Ref<T>, never a raw pointer that could dangle:
//
//   Ref<SceneObject> flash = ...;
//   if (flash.IsNull()) ...   // a plain reference test: was it ever set?
//   if (flash) ...            // the engine's test: does the object still exist?
//   flash->SetActive(true);
//
// A destroyed object keeps its memory while any Ref still points at it, so a
// stale Ref never reads freed memory; it only answers false to the exists test.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

struct ObjectLife {
  bool alive = true;
};

class Object {
public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  // False once the engine has carried out the object's destruction.
  bool Exists() const { return life_->alive; }
  uint64_t InstanceId() const { return id_; }
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  // The name the object's class was registered under (Types::Register):
  // "GameState", "Audio"; "Object" for a class never registered.
  const char* TypeName() const;

  // Marks the object gone for every Ref; called by the engine only.
  void MarkDestroyed() { life_->alive = false; }

private:
  std::shared_ptr<ObjectLife> life_;
  uint64_t id_;
};

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.Get()), life_(o.LifeHandle()) {}

  // Plain reference test: true when never assigned (or assigned null).
  bool IsNull() const { return ptr_ == nullptr; }
  // The engine's test: set, and the object has not been destroyed.
  bool Exists() const { return ptr_ && life_->alive; }
  explicit operator bool() const { return Exists(); }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  const std::shared_ptr<ObjectLife>& LifeHandle() const { return life_; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(ptr_));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const Ref& a, const T* b) { return a.ptr_ == b; }

private:
  T* ptr_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace Engine
