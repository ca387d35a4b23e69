#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/base/Catch.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {

// The engine state is never destroyed: routines still waiting at program
// exit keep their frames (resuming or destroying them then could touch
// statics already gone).
RoutineRegistry& Registry() { return Runtime::State().routines; }
std::vector<std::unique_ptr<RoutineState>>& States() { return Registry().states; }
RoutineState*& Current() { return Registry().current; }

void Finish(RoutineState& s) {
  if (s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
  *s.finished = true;
  s.wait = WaitKind::None;
  Registry().sweepNeeded = true;
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  // Called while the routine's exception is being handled: rethrown once more
  // so it becomes a value, and a log line.
  if (Status caught = Catch([] { throw; }); !caught) Log::Error(Explain("Exception in a frame routine", caught.error()));
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->wait = kind;
  s->waitFrame = Time::frameCount;
  if (kind == WaitKind::Seconds) s->wakeTime = Time::timeAsDouble + seconds;
}

RoutineHandle Routines::Start(Component* host, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_unique<RoutineState>();
  state->host = host;
  state->handle = h;
  h.promise().state = state.get();
  RoutineState& s = *state;
  RoutineHandle result(s.finished);
  if (!host || !host->sceneObject() || !host->sceneObject()->activeInHierarchy()) {
    // Like the engine it stands in for: a routine cannot start on an inactive host.
    Log::Error("Coroutine couldn't be started because the game object '" +
               (host && host->sceneObject() ? host->sceneObject()->name : std::string("?")) + "' is inactive!");
    h.destroy();
    s.handle = nullptr;
    *s.finished = true;
    return result;
  }
  States().push_back(std::move(state));
  Resume(s);
  return result;
}

void Routines::Resume(RoutineState& s) {
  if (!s.handle || s.cancelled) {
    Finish(s);
    return;
  }
  RoutineState* prev = Current();
  Current() = &s;
  s.running = true;
  s.wait = WaitKind::None;
  s.handle.resume();
  s.running = false;
  Current() = prev;
  if (s.cancelled || s.handle.done()) Finish(s);
}

void Routines::StopAll(Component* host) {
  for (auto& s : States()) {
    if (s->host != host || !s->handle) continue;
    if (s->running) {
      s->cancelled = true;  // destroyed when it next suspends
    } else {
      Finish(*s);
    }
  }
}

void Routines::RunFrameWaits() {
  auto& states = States();
  size_t n = states.size();
  uint64_t frame = Time::frameCount;
  double now = Time::timeAsDouble;
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states[i];
    if (!s.handle || s.running) continue;
    if (s.waitFrame >= frame) continue;
    if (s.wait == WaitKind::NextFrame || (s.wait == WaitKind::Seconds && now >= s.wakeTime - 1e-9)) Resume(s);
  }
  Sweep();
}

void Routines::RunEndOfFrameWaits() {
  auto& states = States();
  size_t n = states.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states[i];
    if (!s.handle || s.running) continue;
    if (s.wait == WaitKind::EndOfFrame) Resume(s);
  }
  Sweep();
}

void Routines::Sweep() {
  if (!Registry().sweepNeeded) return;
  // Never erase while a routine is on the stack: its state must stay put.
  if (Current()) return;
  Registry().sweepNeeded = false;
  auto& states = States();
  std::erase_if(states, [](const std::unique_ptr<RoutineState>& s) { return !s->handle; });
}

size_t Routines::Count() {
  size_t n = 0;
  for (auto& s : States()) n += s->handle ? 1 : 0;
  return n;
}

size_t Routines::CountFor(const Component* host) {
  size_t n = 0;
  for (auto& s : States()) n += (s->handle && s->host == host) ? 1 : 0;
  return n;
}

}  // namespace Engine
