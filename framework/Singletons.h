#pragma once
// The four singleton bases of the framework. The type argument is always the
// derived class itself, and every static member exists once per argument.
//
//   class GameState : public Singleton<GameState> { ... };          // last to wake wins
//   class AudioInitiator : public ManagerSingleton<AudioInitiator>   // first copy kept,
//   { void Awake() override { ManagerSingleton::Awake(); ... } };    // later copies destroy themselves
//   class FileDelegate : public Scripton<FileDelegate> { ... };      // made on first use
//   class Audio : public ScriptableSingleton<Audio> { ... };         // settings asset "Audio"
//
//   GameState::instance            Ref<GameState>, may refer to a destroyed object
//   FileDelegate::instance()       creates "FileDelegate" on demand
//   Audio::instance()              loads assets/resources/Audio.json on first read
//   Audio::Init()                  runs OnInitialized once per process
//
// C++ cannot give a class template and a plain class one name, so the
// non-generic base of every settings-asset singleton is ScriptableSingletonBase.
// Simple class names ("Audio", not "Vesk.Audio") come from the type registry.
// A process reset (platform/base/ProcessStatics.h) empties every instance
// and IsInitialized again.

#include <string>

#include "framework/ZuString.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"

namespace Vesk {

// The simple name under which T is registered.
template <class T>
std::string ClassNameOf() {
  const Engine::TypeInfo* info = Engine::Types::Get<T>();
  return info ? info->name : std::string("?");
}

template <class T>
class Singleton : public Engine::Component {
public:
  static inline Engine::Ref<T> instance;

protected:
  void Awake() override {
    Engine::ProcessStatics::ForgetOnReset(instance);
    instance = Engine::Ref<T>(GetComponent<T>());
  }
};

template <class T>
class ManagerSingleton : public Engine::Component {
public:
  static inline Engine::Ref<T> instance;

protected:
  void Awake() override {
    if (!instance) {
      Engine::ProcessStatics::ForgetOnReset(instance);
      instance = Engine::Ref<T>(GetComponent<T>());
      Engine::SceneObject::DontDestroyOnLoad(sceneObject());
    } else {
      Engine::SceneObject::Destroy(sceneObject());
    }
  }
};

template <class T>
class Scripton : public Engine::Component {
public:
  static inline Engine::Ref<T> _instance;

  static T* instance() {
    if (!_instance) {
      Engine::ProcessStatics::ForgetOnReset(_instance);
      Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create(ClassNameOf<T>());
      _instance = Engine::Ref<T>(o->AddComponent<T>());
      Engine::SceneObject::DontDestroyOnLoad(o.Get());
    }
    return _instance.Get();
  }

  static void Init() {
    if (_instance) return;
    T* made = instance();
    Engine::Log::Info(ZuString::color(made->sceneObject()->name + " Initialized.", Engine::Color::blue()));
  }
};

class ScriptableSingletonBase : public Engine::ScriptableObject {
public:
  virtual void OnInitialized() = 0;

protected:
  ScriptableSingletonBase() = default;
};

template <class T>
class ScriptableSingleton : public ScriptableSingletonBase {
public:
  static inline bool IsInitialized = false;

  static std::string resourceName() { return ClassNameOf<T>(); }

  static T* instance() {
    if (!_instance) {
      Engine::ProcessStatics::ForgetOnReset(_instance);
      _instance = Engine::Resources::Load<T>(resourceName());
    }
    return _instance;
  }

  static void Init() {
    if (IsInitialized) return;
    Engine::ProcessStatics::ForgetOnReset(IsInitialized);
    IsInitialized = true;
    if (T* asset = instance()) asset->OnInitialized();
  }

  void OnInitialized() override {
    Engine::Log::Info(
        ZuString::color(ZuString::format("{0} Initialized", ClassNameOf<T>()), Engine::Color::blue()));
  }

private:
  static inline T* _instance = nullptr;
};

// Editor markers: the run-time code never reads them.
struct ReadOnlyAttribute {};
struct EnumFlagsAttribute {};

}  // namespace Vesk

struct HideWhenPlayingAttribute {};
