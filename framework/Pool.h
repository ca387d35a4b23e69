#pragma once
// The object pool: ready-made copies of object templates, shown and hidden
// instead of created and destroyed. Copies survive scene loads.
//
//   Bullet* b = Pool::GetPool<Bullet>(PoolList::Bullet, true);     // reuse or grow
//   Transform* t = Pool::GetPool(PoolList::Explosion, pos, rot);   // active, placed
//   Pool::CollectPool<Bullet>(PoolList::Bullet, 10, [](Bullet* b) { return b->keep; });
//   Pool::DisableAll();
//
// The settings asset "Pool" lists the pools (key, template, amount);
// PoolInitiator, placed in the first scene, builds them on wake-up. A key
// that is not in the asset logs an error and takes or collects nothing.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Singletons.h"
#include "framework/ZuInt.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace Vesk {

enum class PoolList {
  Triangle = 0,
  Cube = 1,
  Circle = 2,
  TriangleAlert = 3,
  CubeAlert = 4,
  CircleAlert = 5,
  Explosion = 6,
  Bullet = 7,
  BulletExplosion = 8
};

std::string PoolListName(PoolList key);

class PoolData {
public:
  std::string key;
  int poolAmount = 0;
  Engine::Ref<Engine::Template> source;
  static void Reflect(Engine::TypeBuilder<PoolData>& t);
};

class Pool : public ScriptableSingleton<Pool> {
public:
  static void Reflect(Engine::TypeBuilder<Pool>& t);

  std::vector<PoolData> initData;

  template <class T>
  static T* GetPool(PoolList key, bool active);
  static Engine::Transform* GetPool(PoolList key, Engine::Vector3 position, Engine::Quaternion rotation);
  template <class T>
  static void CollectPool(PoolList key, int amount, const std::function<bool(T*)>& exclude);
  static void DisableAll();
  void OnInitialized() override;

  // Copies made so far for a pool, in the order they were made (for tools and tests).
  static const std::vector<Engine::Ref<Engine::SceneObject>>* Copies(PoolList key);

private:
  static int Lookup(PoolList key);
  Engine::Ref<Engine::SceneObject> Grow(int pool);

  std::map<std::string, int> poolHolder;
  std::vector<std::vector<Engine::Ref<Engine::SceneObject>>> poolList;
  Engine::Ref<Engine::SceneObject> inst;
};

class PoolInitiator : public ManagerSingleton<PoolInitiator> {
public:
  static void Reflect(Engine::TypeBuilder<PoolInitiator>&) {}

protected:
  void Awake() override;
};

template <class T>
T* Pool::GetPool(PoolList key, bool active) {
  Pool* self = instance();
  int i = Lookup(key);
  if (!self || i < 0) return nullptr;
  auto& list = self->poolList[static_cast<size_t>(i)];
  size_t n = list.size();
  for (size_t j = 0; j < n; ++j) {
    auto& copy = list[j];
    if (copy && !copy->activeSelf()) {
      copy->SetActive(active);
      return copy->GetComponent<T>();
    }
  }
  Engine::Ref<Engine::SceneObject> made = self->Grow(i);
  return made ? made->GetComponent<T>() : nullptr;
}

template <class T>
void Pool::CollectPool(PoolList key, int amount, const std::function<bool(T*)>& exclude) {
  Pool* self = instance();
  int i = Lookup(key);
  if (!self || i < 0) return;
  auto& list = self->poolList[static_cast<size_t>(i)];
  int size = static_cast<int>(list.size());
  int limit = ZuInt::clamp(amount, std::numeric_limits<int>::min(), size);
  for (int j = 0; j < limit; ++j) {
    auto& copy = list[static_cast<size_t>(j)];
    if (!copy || !copy->activeSelf()) continue;
    if (exclude && exclude(copy->GetComponent<T>())) {
      limit = std::min(limit + 1, size);
      continue;
    }
    copy->SetActive(false);
  }
}

}  // namespace Vesk
