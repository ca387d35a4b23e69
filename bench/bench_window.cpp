// Closing the window: the whole teardown of the desktop backend after a few
// frames with sound playing (the window is destroyed first, then the sound
// device's thread is joined), against closing the sound device alone. Their
// difference is what the window itself takes to go.
//
//   DISPLAY=:99 SDL_AUDIODRIVER=dummy build/bench_window      (bench/startup.sh runs it under Xvfb)
//
// Skipped when no display is named.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/SdlAudioOutput.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace {

bool DisplayNamed(benchmark::State& state) {
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  state.SkipWithError("no DISPLAY");
  return false;
}

// The game's scene in a window for a few frames, then the backend destroyed.
void WindowClose(benchmark::State& state) {
  if (!DisplayNamed(state)) return;
  App::RegisterAllTypes();
  for (auto _ : state) {
    state.PauseTiming();
    auto backend = Backends::DesktopBackend::Create();
    if (!backend) {
      state.SkipWithError(backend.error().message.c_str());
      return;
    }
    if (Engine::Status started = Engine::Runtime::Start(0); !started) {
      state.SkipWithError(started.error().message.c_str());
      return;
    }
    for (int i = 0; i < 10; ++i)
      if (!Engine::Runtime::Frame(backend->get())) break;
    Engine::Runtime::Shutdown();
    state.ResumeTiming();
    backend->reset();
  }
}
BENCHMARK(WindowClose)->Unit(benchmark::kMillisecond)->Iterations(10);

// The sound device alone: opened, fed 100 ms, closed.
void SoundDeviceClose(benchmark::State& state) {
  if (!DisplayNamed(state)) return;
  if (Engine::Status s = Sdl::Open(); !s) {
    state.SkipWithError(s.error().message.c_str());
    return;
  }
  std::vector<float> tone(Backends::SdlAudioOutput::kRate / 10, 0.1f);
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<Backends::SdlAudioOutput>();
    if (Engine::Status s = out->Open(); !s) {
      state.SkipWithError(s.error().message.c_str());
      return;
    }
    out->Queue(tone);
    state.ResumeTiming();
    out.reset();
  }
  Sdl::api.QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(SoundDeviceClose)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
