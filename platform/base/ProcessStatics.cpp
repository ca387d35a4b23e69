#include "platform/base/ProcessStatics.h"

#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace Engine::ProcessStatics {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::function<void()>> resets;
  std::set<const void*> keys;
};

Registry& Registered() {
  static Registry registry;
  return registry;
}

}  // namespace

bool OnReset(std::function<void()> reset) {
  if (!reset) return true;
  Registry& r = Registered();
  std::lock_guard lock(r.mutex);
  r.resets.push_back(std::move(reset));
  return true;
}

bool OnResetOnce(const void* key, std::function<void()> reset) {
  Registry& r = Registered();
  std::lock_guard lock(r.mutex);
  if (reset && r.keys.insert(key).second) r.resets.push_back(std::move(reset));
  return true;
}

bool OnResetOnce(const void* key, void (*reset)(void* value), void* value) {
  if (!reset) return true;
  return OnResetOnce(key, [reset, value] { reset(value); });
}

void Reset() {
  // A reset may register again (a cache it empties is used at once): only
  // what was registered before this call runs now, outside the lock.
  std::vector<std::function<void()>> resets;
  {
    Registry& r = Registered();
    std::lock_guard lock(r.mutex);
    resets = r.resets;
  }
  for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace Engine::ProcessStatics
