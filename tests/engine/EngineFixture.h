#pragma once
// Small helpers shared by the engine and framework tests: the fixture asset
// folder, a camera, and frames driven with a pointer fed by hand.
//
//   EngineFixture::UseFixtureAssets();              // tests/fixtures/engine
//   Engine::Camera* cam = EngineFixture::MakeCamera();
//   EngineFixture::PointerFrame({0, 0, 0}, true);    // press at a world point
//   EngineFixture::Frames(10, 0.1f);

#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace EngineFixture {

inline void UseFixtureAssets(const std::string& sub = "") {
  Engine::Assets::Root() = std::string(SLIME_FIXTURE_DIR "/engine") + (sub.empty() ? "" : "/" + sub);
}

// An orthographic camera at z = -10 looking at the origin, 10 world units tall.
inline Engine::Camera* MakeCamera() {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create("Main Camera");
  o->transform()->localPosition = {0, 0, -10};
  return o->AddComponent<Engine::Camera>();
}

// One frame with the pointer at a world point (held or not).
inline void PointerFrame(Engine::Vector3 world, bool held, float dt = 1.0f / 60) {
  Engine::Camera* cam = Engine::Camera::main();
  Engine::Vector3 s = cam ? cam->WorldToScreenPoint(world) : Engine::Vector3{};
  Engine::Input::FeedMouse({s.x, s.y}, held);
  Engine::Runtime::Step(dt);
}

inline void Frames(int n, float dt = 1.0f / 60) {
  for (int i = 0; i < n; ++i) Engine::Runtime::Step(dt);
}

// Scene objects still in the scene (not destroyed, not waiting for it) with that name.
inline int CountNamed(const std::string& name) {
  int n = 0;
  for (auto& o : Engine::Scene::Current().objects()) n += (o->name == name && !o->destroyRequested());
  return n;
}

}  // namespace EngineFixture
