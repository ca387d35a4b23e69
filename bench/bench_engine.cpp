// Frame cost of the engine: a scene of 100 objects, each with a frame-tick
// component, a running frame routine and a circle collider, stepped one
// frame at a time; and one overlap query among those colliders.
//
//   build/bench_engine --benchmark_min_time=2 --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <vector>

#include "app/Registration.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace {

using namespace Engine;

constexpr int kObjects = 100;

class Spinner : public Component {
public:
  float angle = 0;
  int ticks = 0;
  void Start() override {
    StartRoutine(EveryFrame());
    StartRoutine(Every(0.25f));
  }
  void Update() override { angle += 90 * Time::deltaTime; }

private:
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
  Routine Every(float seconds) {
    for (;;) {
      co_await WaitForSeconds(seconds);
      ++ticks;
    }
  }
};

// The scene is built once per process; each benchmark reuses it.
void BuildScene() {
  static bool built = false;
  if (built) return;
  built = true;
  App::RegisterAllTypes();
  for (int i = 0; i < kObjects; ++i) {
    Ref<SceneObject> o = SceneObject::Create("Obj" + std::to_string(i));
    o->layer = i % 4;
    o->transform()->localPosition = {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 0};
    o->AddComponent<Spinner>();
    o->AddComponent<CircleCollider2D>()->radius = 0.3f;
  }
  Runtime::Step(1.0f / 60);  // starts and first waits
}

void BM_Frame100Objects(benchmark::State& state) {
  BuildScene();
  for (auto _ : state) Runtime::Step(1.0f / 60);
  state.counters["objects"] = kObjects;
  state.counters["routines"] = static_cast<double>(Routines::Count());
}
BENCHMARK(BM_Frame100Objects);

void BM_OverlapCircle100Colliders(benchmark::State& state) {
  BuildScene();
  Vector2 p{2.4f, 3.6f};  // inside the last rows of the grid
  int hits = 0;
  for (auto _ : state) {
    Collider2D* c = Physics2D::OverlapCircle(p, 0.2f, 1 << 3);
    hits += c != nullptr;
    benchmark::DoNotOptimize(c);
  }
  state.counters["hit"] = hits > 0 ? 1 : 0;
}
BENCHMARK(BM_OverlapCircle100Colliders);

}  // namespace

BENCHMARK_MAIN();
