#pragma once
// Every live instance of one component class, in creation order: the list
// the main loop's phases and the collider queries walk instead of the scene.
//
//   Animator::Animator() { InstanceList<Animator>::Add(this); }
//   Animator::~Animator() { InstanceList<Animator>::Remove(this); }
//   for (Animator* a : InstanceList<Animator>::All()) ...
//
// An instance stays listed until its destructor runs, so a destroyed
// component whose memory is still referenced is listed too: check Exists().

#include <vector>

namespace Engine {

template <class T>
class InstanceList {
public:
  static std::vector<T*>& All() {
    // Never destroyed: components still alive at program exit (kept objects,
    // static references) unregister from it in their destructors.
    static auto* all = new std::vector<T*>();
    return *all;
  }
  static void Add(T* instance) { All().push_back(instance); }
  static void Remove(T* instance) { std::erase(All(), instance); }
};

}  // namespace Engine
