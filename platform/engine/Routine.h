#pragma once
// Frame routines: resumable member functions that wait in game time.
//
//   Routine Cup::WaitingForObject(float t, Ref<Draggable> obj) {
//     co_await WaitForSeconds(t);        // game seconds; 0 resumes next frame
//     obj->sceneObject()->SetActive(true);
//   }
//   host->StartRoutine(WaitingForObject(0.5f, water));
//
// Starting a routine runs it at once up to its first wait. The three waits
// are WaitForSeconds(t), NextFrame() and WaitForEndOfFrame(). A routine
// belongs to its host component: it is destroyed, never resumed again, when
// the host's scene object is deactivated or destroyed (also from inside the
// routine itself: it then stops at its next wait).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace Engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame };

class Routine {
public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

private:
  Handle handle_ = nullptr;
};

// Handle of a running routine; lets the starter stop it or ask if it runs.
class RoutineHandle {
public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> finished) : finished_(std::move(finished)) {}
  bool IsRunning() const { return finished_ && !*finished_; }
  bool IsNull() const { return !finished_; }

private:
  std::shared_ptr<bool> finished_;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::Seconds, static_cast<double>(seconds)}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
inline WaitAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

struct RoutineState {
  Component* host = nullptr;
  Routine::Handle handle;
  WaitKind wait = WaitKind::None;
  double wakeTime = 0;
  uint64_t waitFrame = 0;
  bool running = false;
  bool cancelled = false;
  std::shared_ptr<bool> finished = std::make_shared<bool>(false);
};

// Every running routine, in start order: part of the engine state.
struct RoutineRegistry {
  std::vector<std::unique_ptr<RoutineState>> states;
  RoutineState* current = nullptr;  // the routine being resumed, if any
  bool sweepNeeded = false;         // some states have finished and wait to be erased
};

// The engine's scheduler of frame routines, working on the engine state's registry.
class Routines {
public:
  static RoutineHandle Start(Component* host, Routine routine);
  static void StopAll(Component* host);
  // Resumes routines waiting for the next frame or for seconds that have run out.
  static void RunFrameWaits();
  static void RunEndOfFrameWaits();
  static size_t Count();
  static size_t CountFor(const Component* host);

private:
  static void Resume(RoutineState& s);
  static void Sweep();
};

}  // namespace Engine
