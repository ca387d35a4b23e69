#include "platform/os/FileFaults.h"

#include <atomic>
#include <mutex>

namespace Engine::FileFaults {
namespace {

constexpr int kOps = 5;

struct Armed {
  std::atomic<bool> any{false};
  std::mutex mutex;
  int errors[kOps] = {};
  bool shortRead = false;

  void Refresh() {
    bool on = shortRead;
    for (int e : errors) on |= e != 0;
    any.store(on, std::memory_order_relaxed);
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
  a.Refresh();
}

int Take(Op op) {
  Armed& a = State();
  if (!a.any.load(std::memory_order_relaxed)) return 0;
  std::lock_guard lock(a.mutex);
  int error = a.errors[static_cast<int>(op)];
  a.errors[static_cast<int>(op)] = 0;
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
