// Frame cost of the slime scene's game logic, without drawing (Runtime::Step
// with no backend): while the spoon stirs in the first bowl, and while the
// slime is stretched with two fingers; and the wall time of whole games
// played by the autoplay player, scene load included: the first game of a
// session, and the average over twenty restarts in a row.
//
//   build/bench_gameplay --benchmark_min_time=2
//
// Goals: at most 20 us per frame; a whole game in under 50 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Autoplay.h"
#include "app/Gestures.h"
#include "app/Registration.h"
#include "gameplay/Dragger.h"
#include "gameplay/Spoon.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace {

using namespace Engine;

constexpr float kDt = 1.0f / 60;

void Once() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string dir = (std::filesystem::temp_directory_path() / "slime-bench-XXXXXX").string();
  if (char* made = mkdtemp(dir.data())) Application::SetPersistentDataPath(made);
  App::RegisterAllTypes();
}

// A fresh scene 0 with no finger or button left down by the previous run.
bool Load(benchmark::State& state) {
  Once();
  Runtime::inputHook = nullptr;
  Input::FeedFingers({});
  Input::FeedFingers({});
  Input::FeedMouse({0, 0}, false);
  if (Engine::Status started = Runtime::Start(0); !started) {
    state.SkipWithError(started.error().message.c_str());
    return false;
  }
  return true;
}

bool Shown(const char* name) {
  Ref<SceneObject> o = SceneObject::Find(name);
  return o && o->activeInHierarchy();
}

// Lets the autoplay player play until `name` appears, then takes its hand away.
bool PlayUntilShown(benchmark::State& state, const char* name) {
  App::Autoplay player(1);
  Runtime::inputHook = [&] { player.Tick(); };
  for (int i = 0; i < 60 * 60 && !Shown(name); ++i) (void)Runtime::Step(kDt, nullptr);
  Runtime::inputHook = nullptr;
  if (!Shown(name)) {
    state.SkipWithError((std::string(name) + " never appeared").c_str());
    return false;
  }
  return true;
}

void BM_WholeAutoplayedGame(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    if (!Load(state)) return;
    App::Autoplay player(1);
    Runtime::inputHook = [&] { player.Tick(); };
    long n = 0;
    while (!player.Done() && n < 60 * 60 * 2) {
      (void)Runtime::Step(kDt, nullptr);
      ++n;
    }
    Runtime::inputHook = nullptr;
    if (!player.Done()) {
      state.SkipWithError("the game did not finish");
      return;
    }
    frames += n;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeAutoplayedGame)
    ->Name("BM_FirstAutoplayedGame")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FrameWhileStirring(benchmark::State& state) {
  if (!Load(state) || !PlayUntilShown(state, "Spoon")) return;
  Ref<SceneObject> spoonObj = SceneObject::Find("Spoon");
  Spoon* spoon = spoonObj->GetComponent<Spoon>();
  spoon->mixRequirement = 1e9f;  // stirs for as long as the benchmark runs
  App::Gestures g;
  Vector3 bowl = SceneObject::Find("Cup")->transform()->position() + Vector3(0, 1.3f, 0);
  Vector2 centre = App::Gestures::ToScreen(bowl);
  g.Press(App::Gestures::ToScreen(spoonObj->transform()->position()));
  g.Feed();
  (void)Runtime::Step(kDt, nullptr);
  int i = 0;
  auto frame = [&] {
    float a = ++i * 0.16f;
    g.MoveTo({centre.x + 70 * std::cos(a), centre.y + 30 * std::sin(a)});
    g.Feed();
    (void)Runtime::Step(kDt, nullptr);
  };
  for (int k = 0; k < 5; ++k) frame();
  for (auto _ : state) frame();
  if (!spoon->isDrag || spoon->mixedTime <= 0) state.SkipWithError("the spoon was not stirring");
}
BENCHMARK(BM_FrameWhileStirring);

void BM_FrameWhileStretching(benchmark::State& state) {
  if (!Load(state) || !PlayUntilShown(state, "Dragger")) return;
  Ref<SceneObject> draggerObj = SceneObject::Find("Dragger");
  Dragger* dragger = draggerObj->GetComponent<Dragger>();
  dragger->targetTime = 1e9f;
  App::Gestures g;
  Vector2 c = App::Gestures::ToScreen(draggerObj->transform()->position());
  int i = 0;
  auto frame = [&] {
    float u = static_cast<float>(++i % 48) / 48;
    float spread = 40 + 120 * (u < 0.5f ? u * 2 : 2 - u * 2);
    g.SetFingers({{0, {c.x - spread, c.y}}, {1, {c.x + spread, c.y}}});
    g.Feed();
    (void)Runtime::Step(kDt, nullptr);
  };
  for (int k = 0; k < 5; ++k) frame();
  for (auto _ : state) frame();
  if (dragger->currentProgress <= 0) state.SkipWithError("the slime was not stretched");
}
BENCHMARK(BM_FrameWhileStretching);

BENCHMARK(BM_WholeAutoplayedGame)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
