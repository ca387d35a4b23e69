// Drawing cost: one whole frame of the autoplayed game (engine step, draw
// list, software renderer at 540x960), and the cold start from an empty
// process to the first drawn frame (scene load, sprite decoding, font).
//
//   build/bench_render
//   build/bench_render --benchmark_filter='Cold|Frame/'
//   build/bench_render --benchmark_filter='Cold|PacedFrame'   # 60 frames a second
//
// The cold start runs first and sets up the others; it is cold only once
// per process (repetitions of it measure a warm start).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/Autoplay.h"
#include "app/Registration.h"
#include "platform/engine/DrawList.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/SoftwareCanvas.h"

namespace {

std::unique_ptr<Render::SoftwareCanvas>& Canvas() {
  static std::unique_ptr<Render::SoftwareCanvas> canvas;
  return canvas;
}

// Program start to the first frame drawn: type registration, scene 0,
// one engine frame, the draw list, the software renderer and its first draw.
void ColdStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    App::RegisterAllTypes();
    if (Engine::Status started = Engine::Runtime::Start(0); !started) {
      state.SkipWithError(started.error().message.c_str());
      return;
    }
    Engine::Runtime::Step(1.0f / 60);
    auto made = Render::SoftwareCanvas::Create(Engine::Screen::width, Engine::Screen::height);
    if (!made) {
      state.SkipWithError(made.error().message.c_str());
      return;
    }
    Canvas() = std::move(*made);
    Engine::DrawList list;
    list.Build();
    Canvas()->Draw(list);
    Canvas()->Pixels();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["quads"] = static_cast<double>(list.quads.size());
  }
}
BENCHMARK(ColdStartToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One whole frame of the game being played (the autoplay player's input,
// the engine's frame, the draw list, drawing), averaged over the games'
// frames; "worst_ms" is the slowest frame seen. Paced, a sixtieth of a
// second passes between frames (not timed), as in a window: the caches
// are then as cold at each frame's start as they are there.
void PlayFrames(benchmark::State& state, bool paced) {
  if (!Canvas()) {
    state.SkipWithError("the cold start did not run");
    return;
  }
  App::Autoplay player(1000000);
  Engine::Runtime::inputHook = [&] { player.Tick(); };
  Engine::DrawList list;
  size_t quads = 0;
  double worst = 0;
  for (auto _ : state) {
    if (paced) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      state.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    Engine::Runtime::Step(1.0f / 60);
    list.Build();
    Canvas()->Draw(list);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    quads += list.quads.size();
  }
  Engine::Runtime::inputHook = nullptr;
  state.counters["quads"] = benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kAvgIterations);
  state.counters["worst_ms"] = worst;
  state.counters["games"] = player.gamesFinished();
}

void Frame(benchmark::State& state) { PlayFrames(state, false); }
BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->MinTime(3);

// A whole game's worth of frames (about 33 seconds).
void PacedFrame(benchmark::State& state) { PlayFrames(state, true); }
BENCHMARK(PacedFrame)->Unit(benchmark::kMillisecond)->Iterations(1980);

// The same game without drawing: the engine's share of a frame.
void FrameWithoutDrawing(benchmark::State& state) {
  if (!Canvas()) {
    state.SkipWithError("the cold start did not run");
    return;
  }
  App::Autoplay player(1000000);
  Engine::Runtime::inputHook = [&] { player.Tick(); };
  for (auto _ : state) Engine::Runtime::Step(1.0f / 60);
  Engine::Runtime::inputHook = nullptr;
}
BENCHMARK(FrameWithoutDrawing)->Unit(benchmark::kMillisecond)->MinTime(3);

// The drawing alone, on a list built once.
void DrawOnly(benchmark::State& state) {
  if (!Canvas()) {
    state.SkipWithError("the cold start did not run");
    return;
  }
  Engine::DrawList list;
  list.Build();
  for (auto _ : state) {
    Canvas()->Draw(list);
  }
}
BENCHMARK(DrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
