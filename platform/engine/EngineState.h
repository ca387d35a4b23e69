#pragma once
// Everything the engine keeps from one frame to the next, in one struct.
// Runtime owns the one instance: it exists from program start and is reset
// to a fresh engine by Runtime::Shutdown, so a later Runtime::Start begins
// as if the process were new.
//
//   EngineState& s = Runtime::State();
//   s.scene.objects();            // what Scene::Current() answers
//   s.time.frameCount;            // what Time::frameCount reads
//
// The static accessors of the game's API read through it: Time, Screen,
// Input, Application's run flags, Runtime::inputHook, Scene::Current(),
// SceneManager, GUI and the frame routines.
//
// What is not here lives for the process on purpose: settings assets,
// singleton instances, the type registry, the log's sinks, the trace's sink,
// the asset folder and the persistent data directory.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Engine {

class Backend;

// A scene load carried out in parts (SceneManager::ContinueLoad): the old
// scene's objects go one top-level object at a time, then the new file is
// built in parts.
struct SceneLoadInParts {
  int index = -1;
  std::string file;
  std::vector<Ref<SceneObject>> unload;  // the old scene's top-level objects
  size_t unloaded = 0;                   // how many of them are gone
  std::unique_ptr<SceneBuild> build;     // made once the old scene is gone
};

// Scene loading by build index: the request waiting for the next frame, the
// scene loaded last, and the load under way in parts, if any.
struct SceneLoadState {
  int pending = -1;
  int active = -1;
  std::unique_ptr<SceneLoadInParts> inParts;
  bool holdWake = false;  // SceneManager::HoldWakeUps
};

struct EngineState {
  Scene scene;                      // the loaded scene's objects (and the destroyed ones still referenced)
  RoutineRegistry routines;         // every running frame routine
  SceneLoadState sceneLoad;
  TimeState time;
  ScreenState screen;
  InputState input;
  std::function<void()> inputHook;  // Runtime::inputHook
  Ref<SceneObject> pressed;         // the object that took the pointer press still held
  std::vector<GUILabel> labels;     // this frame's immediate-mode labels
  ApplicationState application;
  Backend* backend = nullptr;       // the backend attached last, still alive
};

}  // namespace Engine
