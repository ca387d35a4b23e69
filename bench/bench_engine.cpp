// Frame cost of the engine: a scene of 100 objects, each with a frame-tick
// component, a running frame routine and a circle collider, stepped one
// frame at a time; one overlap query among those colliders; and the
// animator phase of 100 animators, each driving a curve two levels down;
// a frame of the mixer with eight looping sources, heard and muted.
//
//   build/bench_engine --benchmark_min_time=2 --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mute.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/AudioSource.h"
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

// Built on first use, after the benchmarks above have run on their scene;
// false when the controller does not load.
bool BuildAnimators(std::string& error) {
  static std::unique_ptr<AnimatorController> controller;
  static bool built = false;
  if (built) return controller != nullptr;
  built = true;
  BuildScene();
  auto loaded = AnimatorController::FromJsonText(
      "bench.json",
      R"({"states": [{"name": "Wave", "length": 1, "loop": true, "curves": [
            {"path": "Arm/Hand", "property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
            {"path": "Arm/Hand", "property": "rotation.z", "keys": [[0, 0], [1, 360]]}]}]})");
  if (!loaded) {
    error = loaded.error().message;
    return false;
  }
  controller = std::move(*loaded);
  for (int i = 0; i < kObjects; ++i) {
    Ref<SceneObject> body = SceneObject::Create("Body" + std::to_string(i));
    Ref<SceneObject> arm = SceneObject::Create("Arm");
    Ref<SceneObject> hand = SceneObject::Create("Hand");
    arm->transform()->SetParent(body->transform());
    hand->transform()->SetParent(arm->transform());
    body->AddComponent<Animator>()->controller = Ref<AnimatorController>(controller.get());
  }
  return true;
}

void BM_Animate100Curves(benchmark::State& state) {
  std::string error;
  if (!BuildAnimators(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) Animator::AdvanceAll(1.0f / 60);
  state.counters["animators"] = static_cast<double>(Animator::All().size());
}
BENCHMARK(BM_Animate100Curves);

// Eight sources loop a second of sound each, built once after the scenes
// above; the argument says whether the program is muted.
void BM_MixFrame8Voices(benchmark::State& state) {
  static std::vector<std::unique_ptr<AudioClip>> clips;
  if (clips.empty()) {
    for (int i = 0; i < 8; ++i) {
      std::vector<float> tone(44100);
      for (size_t k = 0; k < tone.size(); ++k) tone[k] = 0.1f * std::sin(0.01f * static_cast<float>((i + 1) * k));
      clips.push_back(AudioClip::FromSamples("tone", 44100, std::move(tone)));
      AudioSource* src = SceneObject::Create("Speaker" + std::to_string(i))->AddComponent<AudioSource>();
      src->clip = clips.back().get();
      src->loop = true;
      src->Play();
    }
  }
  Sound::Mute::Set(state.range(0) != 0);
  Sound::Mixer mixer(44100);
  std::vector<float> chunk;
  for (auto _ : state) {
    mixer.MixFrame(1.0 / 60, chunk);
    benchmark::DoNotOptimize(chunk.data());
  }
  Sound::Mute::Set(false);
  state.counters["samples"] = static_cast<double>(chunk.size());
}
BENCHMARK(BM_MixFrame8Voices)->ArgName("muted")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
