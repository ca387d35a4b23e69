/*
 * Builds the pools from the settings asset and hands out their copies. PoolInitiator::Awake starts
 * the one-time Init, and OnInitialized fills each pool with inactive copies. A key's name leads
 * through poolHolder to an index that serves both initData and poolList, so their order must not
 * change afterwards.
 */
#include "framework/Pool.h"

namespace Vesk {

std::string PoolListName(PoolList key) {
  static const char* names[] = {"Triangle",   "Cube",      "Circle", "TriangleAlert",  "CubeAlert",
                                "CircleAlert", "Explosion", "Bullet", "BulletExplosion"};
  int i = static_cast<int>(key);
  // The bound 9 is the length of names; a new enum value needs both extended.
  return i >= 0 && i < 9 ? names[i] : std::to_string(i);
}

void PoolData::Reflect(Engine::TypeBuilder<PoolData>& t) {
  t.Field("key", &PoolData::key);
  t.Field("poolAmount", &PoolData::poolAmount);
  t.Field("source", &PoolData::source);
}

void Pool::Reflect(Engine::TypeBuilder<Pool>& t) { t.Field("initData", &Pool::initData); }

int Pool::Lookup(PoolList key) {
  Pool* self = instance();
  std::string name = PoolListName(key);
  if (self) {
    auto it = self->poolHolder.find(name);
    if (it != self->poolHolder.end()) return it->second;
  }
  Engine::Log::Error("KeyNotFoundException: The given key '" + name + "' was not present in the dictionary.");
  // Stands for a missing asset as well as an unknown key; the template methods test for it before
  // indexing.
  return -1;
}

// Appends one new copy to the pool and leaves its active state as instantiated; OnInitialized
// hides it afterwards.
Engine::Ref<Engine::SceneObject> Pool::Grow(int pool) {
  const PoolData& row = initData[static_cast<size_t>(pool)];
  if (!row.source) {
    Engine::Log::Error("Pool '" + row.key + "' has no source template");
    return {};
  }
  inst = row.source->Instantiate();
  if (!inst) return {};
  poolList[static_cast<size_t>(pool)].push_back(inst);
  Engine::SceneObject::DontDestroyOnLoad(inst.Get());
  return inst;
}

void Pool::OnInitialized() {
  ScriptableSingleton<Pool>::OnInitialized();
  for (size_t i = 0; i < initData.size(); ++i) {
    const PoolData& row = initData[i];
    if (poolHolder.count(row.key)) {
      Engine::Log::Error("ArgumentException: An item with the same key has already been added. Key: " + row.key);
      // A repeated key ends the setup: pools built so far stay, but the rows after it get none.
      return;
    }
    poolHolder[row.key] = static_cast<int>(i);
    // The list must exist before Grow appends to it at index i.
    poolList.emplace_back();
    for (int n = 0; n < row.poolAmount; ++n) {
      Engine::Ref<Engine::SceneObject> made = Grow(static_cast<int>(i));
      // One failure ends the row, so a missing template with poolAmount 10 logs one error, not
      // ten.
      if (!made) break;
      made->SetActive(false);
    }
  }
}

Engine::Transform* Pool::GetPool(PoolList key, Engine::Vector3 position, Engine::Quaternion rotation) {
  Engine::Transform* t = GetPool<Engine::Transform>(key, true);
  if (!t) return nullptr;
  t->SetPosition(position);
  t->SetRotation(rotation);
  return t;
}

void Pool::DisableAll() {
  Pool* self = instance();
  if (!self) return;
  for (auto& list : self->poolList)
    for (auto& copy : list)
      if (copy) copy->SetActive(false);
}

const std::vector<Engine::Ref<Engine::SceneObject>>* Pool::Copies(PoolList key) {
  Pool* self = instance();
  if (!self) return nullptr;
  auto it = self->poolHolder.find(PoolListName(key));
  // Points into the pool's own list, so later growth shows through it; an unknown key gives null
  // without logging.
  return it == self->poolHolder.end() ? nullptr : &self->poolList[static_cast<size_t>(it->second)];
}

void PoolInitiator::Awake() {
  ManagerSingleton<PoolInitiator>::Awake();
  ScriptableSingleton<Pool>::Init();
}

}  // namespace Vesk
