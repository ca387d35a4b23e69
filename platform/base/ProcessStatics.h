#pragma once
// What the process keeps for its whole life (settings assets, opened files,
// key material, the ad SDK's shared objects, handler lists, caches), and the
// way a test program puts it back as it was when the process began.
//
//   // beside a process-wide object, once, when it is first made:
//   static const bool forgettable = Engine::ProcessStatics::OnReset([] { loaded.clear(); });
//   Engine::ProcessStatics::ForgetOnReset(instance);   // a static made {} again
//
//   // a test program, between two tests (after Runtime::Discard):
//   Engine::ProcessStatics::Reset();
//
// The game never calls Reset: what it keeps lives until it exits. A test
// program runs many tests in one process, and each of them expects the
// process as new. Reset runs the registered functions in the reverse order
// of their registration (what was made later may use what was made before
// it); they stay registered, for the next Reset. Registering is safe from
// any thread; Reset runs on the main thread while no worker does.

#include <functional>

namespace Engine::ProcessStatics {

// Registers `reset`, which puts one process-wide object back as at start.
// Returns true, so it can initialise a static flag.
bool OnReset(std::function<void()> reset);

// As OnReset, but only the first registration under `key` counts.
bool OnResetOnce(const void* key, std::function<void()> reset);
// The same with a plain function, which a reset hands `value`.
bool OnResetOnce(const void* key, void (*reset)(void* value), void* value);

// Runs every registered function, the latest registered first.
void Reset();

// Registers, once for each static `value`, that a reset sets it back to {}.
template <class T>
bool ForgetOnReset(T& value) {
  return OnResetOnce(&value, [](void* v) { *static_cast<T*>(v) = T{}; }, &value);
}

}  // namespace Engine::ProcessStatics
