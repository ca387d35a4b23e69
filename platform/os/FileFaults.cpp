/*
 * Keeps one process-wide record of armed faults and hands them out as system calls are made. The
 * arming functions change it under its mutex and end with Refresh, which sums it up in the atomic
 * flag `any`. Take and TakeShortRead read that flag first without the lock and return at once when
 * it is off; otherwise they lock, use up what is armed and refresh the flag.
 */
#include "platform/os/FileFaults.h"

#include <atomic>
#include <csignal>
#include <mutex>

namespace Engine::FileFaults {
namespace {

// The number of Op values, which index `errors`; a new Op needs this raised.
constexpr int kOps = 9;

struct Armed {
  std::atomic<bool> any{false};
  std::mutex mutex;
  int errors[kOps] = {};
  bool shortRead = false;
  // The call sweep: counted calls, and what happens from call `at` on.
  bool counting = false;
  int calls = 0;
  int at = 0;  // 0: nothing
  int error = 0, writeError = 0;
  Repeat repeat = Repeat::Once;
  bool kill = false;

  // Called with the mutex held. Relaxed order is enough, since the flag just decides whether to
  // lock and look.
  void Refresh() {
    bool on = shortRead || counting;
    for (int e : errors) on |= e != 0;
    any.store(on, std::memory_order_relaxed);
  }

  // The error of the call now counted (0: none).
  int Counted(Op op) {
    if (!counting) return 0;
    ++calls;
    // With at = 3, calls 1 and 2 pass, call 3 fails, and call 4 fails only under FromThen.
    if (at == 0 || calls < at || (calls > at && repeat == Repeat::Once)) return 0;
    if (kill) std::raise(SIGKILL);
    return op == Op::Write ? writeError : error;
  }
};

Armed& State() {
  static Armed armed;
  return armed;
}

}  // namespace

void FailNext(Op op, int error) {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  a.errors[static_cast<int>(op)] = error;
  a.Refresh();
}

void ShortReadNext() {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  a.shortRead = true;
  a.Refresh();
}

void Clear() {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  for (int& e : a.errors) e = 0;
  a.shortRead = false;
  a.counting = false;
  a.calls = a.at = 0;
  a.kill = false;
  a.Refresh();
}

void Count() {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  a.counting = true;
  a.calls = a.at = 0;
  a.kill = false;
  a.Refresh();
}

int Calls() {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  return a.calls;
}

void FailCall(int call, int error, int writeError, Repeat repeat) {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  a.counting = true;
  a.calls = 0;
  a.at = call;
  a.error = error;
  a.writeError = writeError;
  a.repeat = repeat;
  a.kill = false;
  a.Refresh();
}

void KillAtCall(int call) {
  Armed& a = State();
  std::lock_guard lock(a.mutex);
  a.counting = true;
  a.calls = 0;
  a.at = call;
  a.repeat = Repeat::Once;
  a.kill = true;
  a.Refresh();
}

int Take(Op op) {
  Armed& a = State();
  if (!a.any.load(std::memory_order_relaxed)) return 0;
  std::lock_guard lock(a.mutex);
  int error = a.errors[static_cast<int>(op)];
  // Used up even when a counted error replaces it on the next line.
  a.errors[static_cast<int>(op)] = 0;
  if (int counted = a.Counted(op)) error = counted;
  a.Refresh();
  return error;
}

bool TakeShortRead() {
  Armed& a = State();
  if (!a.any.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(a.mutex);
  bool taken = a.shortRead;
  a.shortRead = false;
  a.Refresh();
  return taken;
}

}  // namespace Engine::FileFaults
