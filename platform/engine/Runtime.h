#pragma once
// The main loop: one frame in the engine's documented order, over the one
// engine state (EngineState.h) that Runtime owns.
//
//   if (Status s = Runtime::Start(0); !s) { ... }   // loads build index 0
//   while (running) if (Status s = Runtime::Frame(&backend); !s) { ... }
//   Runtime::Shutdown();                           // quit notification, unload, fresh state
//
// Tests drive frames directly: feed Input, then Runtime::Step(1/60.f). After
// Shutdown the engine is as new (frame 0, empty scene, no routines), so one
// process may run one engine after another.
// The desktop and headless loops call Frame repeatedly; the web build hands
// Frame to the browser's main loop.

#include <functional>
#include <string>

#include "platform/base/Result.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Object.h"

namespace Engine {

class SceneObject;
struct EngineState;

class Runtime {
public:
  // Types are checked first: a class registered before its base, or with a
  // base never registered, stops the start with both names.
  [[nodiscard]] static Status Start(int buildIndex);
  // The same checks, with the load only requested: the caller carries it
  // out in parts (SceneManager::ContinueLoad), or the first frame does.
  [[nodiscard]] static Status BeginStart(int buildIndex);
  // One frame with the backend's frame duration and input.
  [[nodiscard]] static Status Frame(Backend* backend);
  // One frame of `dt` seconds; `backend` may be null (input fed by the caller).
  [[nodiscard]] static Status Step(float dt, Backend* backend);
  // A frame's phases in three parts: Begin (1-4: the scene load, time,
  // input, start hooks), Middle (5-9: frame ticks, routines, animators,
  // particles and audio, GUI and Present), End (10-11: end-of-frame routines,
  // destructions). Step runs the three in a row; a caller that must not hold
  // the thread long (the page's first frame, whose start hooks open the saved
  // files and whose end starts the ad providers) runs each in a task of its
  // own, in order, the same `dt` for all, and nothing reaching the scene in
  // between: the same frame.
  enum class FramePart { Begin, Middle, End };
  [[nodiscard]] static Status StepPart(FramePart part, float dt, Backend* backend);
  // Convenience for tests: logs a failed scene load as an error.
  static void Step(float dt = 1.0f / 60);
  // Quit notification, every object destroyed, then the state made fresh.
  static void Shutdown();
  // Every object destroyed without a quit notification, then the state made
  // fresh: what the end of a process leaves. For test programs, which run
  // one test after another in one process (platform/base/ProcessStatics.h).
  static void Discard();

  // Everything that survives from one frame to the next.
  static EngineState& State();

  // Called after the backend's input and before the pointer hooks; the
  // autoplay player and input scripts feed Input here.
  static std::function<void()>& inputHook;

  // The object that received the pointer press still held, if any.
  static Ref<SceneObject> pressedObject();
  // The backend constructed last and still alive (null when none is).
  static Backend* backend();

private:
  static void DispatchPointer();
  static void Reset();
};

}  // namespace Engine
