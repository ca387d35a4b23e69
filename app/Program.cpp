#include "app/Program.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/BackendFactory.h"
#include "app/Options.h"
#include "app/RunSummary.h"
#include "app/StartUp.h"
#include "persistence/Cryptography.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"

namespace App {
namespace {

// The program's exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailed = 1;     // a load, script or output error
constexpr int kBadOption = 2;  // a bad option or an output that cannot be made

// Every error the program reports itself goes out here; returns `status`.
int Report(int status, const std::string& message) {
  std::fprintf(stderr, "slime: %s\n", message.c_str());
  return status;
}

// The least level the console shows: a player at a window sees warnings
// and errors, the maker running headless sees every line, --log decides
// for either. A window that cannot open leaves the run headless and the
// console showing every line from then on.
std::atomic<Engine::LogLevel> consoleLevel{Engine::LogLevel::Info};

Engine::LogLevel ConsoleLevel(const Options& o, bool windowed) {
  if (o.log) return *o.log;
  return windowed ? Engine::LogLevel::Warning : Engine::LogLevel::Info;
}

// The console sink, installed for one run of the program and removed at its end.
class Console {
public:
  explicit Console(bool colour);
  ~Console() { Engine::Log::RemoveSink(sink_); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

private:
  int sink_ = -1;
};

Console::Console(bool colour) {
  bool tty = colour && isatty(fileno(stderr));
  sink_ = Engine::Log::AddSink([tty](Engine::LogLevel level, const std::string& text) {
    if (level < consoleLevel.load()) return;
    std::string shown = tty ? Engine::Log::MarkupToAnsi(text) : Engine::Log::StripMarkup(text);
    const char* prefix = level == Engine::LogLevel::Error ? "error: " : level == Engine::LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, shown.c_str());
  });
}

// --trace: engine events and log lines as JSON lines, to standard output
// ("-") or a file, which the returned stream keeps open (null for "-").
Engine::Result<std::unique_ptr<std::ofstream>> InstallTrace(const std::string& target) {
  std::unique_ptr<std::ofstream> file;
  std::ostream* out = &std::cout;
  if (target != "-") {
    errno = 0;
    file = std::make_unique<std::ofstream>(target);
    if (!*file) {
      std::string why = errno ? std::string(": ") + std::strerror(errno) : "";
      return Engine::Error{"cannot write the trace file '" + target + "'" + why};
    }
    out = file.get();
  }
  Engine::Trace::SetSink([out](const Engine::Trace::Json& j) { *out << j.dump() << '\n'; });
  Engine::Log::AddSink([](Engine::LogLevel level, const std::string& text) {
    Engine::Trace::Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
  });
  return file;
}

StartSettings SettingsFrom(const Options& o) {
  StartSettings s;
  s.assetDir = o.assetDir;
  s.dataDir = o.dataDir;
  s.seed = o.seed;
  s.autoplayGames = o.autoplay ? o.games : 0;
  s.testAds = o.testAds;
  s.showFps = o.fps;
  return s;
}

// How many frames the run may last (-1: until it ends itself). Autoplay
// gets a generous minute of game time per game before it is called stuck;
// a headless run with nothing to drive it lasts 600 frames.
long FrameCap(const Options& o, const Drivers& drivers, bool windowed) {
  if (o.frames >= 0) return o.frames;
  if (drivers.autoplay) return static_cast<long>(o.games) * 60 * 60 * 2;
  if (!drivers.script && !windowed) return 600;
  return -1;
}

// The main loop; the exit status of the frames.
int RunFrames(Engine::Backend& backend, long cap, const Drivers& drivers) {
  for (long frame = 0; cap < 0 || frame < cap; ++frame) {
    if (Engine::Status ran = Engine::Runtime::Frame(&backend); !ran) return Report(kFailed, ran.error().message);
    if (Engine::Application::quitRequested || backend.QuitRequested()) break;
    if (drivers.Done()) break;
  }
  return kSuccess;
}

// What the run's drivers and outputs say once the frames are over.
int Conclude(int status, const Options& o, const Drivers& drivers, BackendChoice& run) {
  if (drivers.scriptError) status = Report(kFailed, drivers.scriptError->message);
  if (drivers.autoplay && !drivers.autoplay->Done() && o.frames < 0 && status == kSuccess)
    status = Report(kFailed, "autoplay finished " + std::to_string(drivers.autoplay->gamesFinished()) + " of " +
                                 std::to_string(o.games) + " games before giving up");
  if (Engine::Status finished = run.finish(); !finished)
    status = Report(status == kSuccess ? kFailed : status, finished.error().message);
  return status;
}

// Scene 0 with the drivers, on the chosen backend, until the run is over.
int Play(const Options& o) {
  StartSettings settings = SettingsFrom(o);
  Prepare(settings);
  Drivers drivers;
  if (!o.script.empty()) {
    Engine::Result<InputScript> script = InputScript::Load(o.script);
    if (!script) return Report(kFailed, script.error().message);
    drivers.script = std::make_unique<InputScript>(std::move(*script));
  }
  if (Engine::Status started = StartGame(settings, drivers); !started) return Report(kFailed, started.error().message);

  Engine::Result<BackendChoice> run = MakeBackend(o);
  if (!run) {
    StopGame();
    return Report(kBadOption, run.error().message);
  }
  consoleLevel = ConsoleLevel(o, run->windowed);
  const auto began = std::chrono::steady_clock::now();
  int status = RunFrames(*run->backend, FrameCap(o, drivers, run->windowed), drivers);
  RunFigures figures{Engine::Time::frameCount, Engine::Time::timeAsDouble,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()};
  status = Conclude(status, o, drivers, *run);
  StopGame();  // the quit save, if the window's close did not make it already
  if (status == kSuccess && !run->windowed) std::fprintf(stderr, "slime: %s\n", RunSummary(o, drivers, figures).c_str());
  // The process ends right after: the window and the sound device go with it.
  run->leaveToProcessEnd();
  return status;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  Engine::Result<Options> o = ParseOptions(argc, argv);
  if (!o) return Report(kBadOption, o.error().message);
  if (o->help) {
    std::fputs(HelpText().c_str(), stdout);
    return kSuccess;
  }
  if (Engine::Status checked = CheckOptions(*o); !checked) return Report(kBadOption, checked.error().message);
  // The preferences' key is derived while the scene loads; the first open
  // of a saved file waits for it.
  Engine::Worker keys = Vesk::Cryptography::PrepareKeys();
  consoleLevel = ConsoleLevel(*o, WindowWanted(*o));
  Console console(o->colour);
  std::unique_ptr<std::ofstream> traceFile;
  if (!o->trace.empty()) {
    Engine::Result<std::unique_ptr<std::ofstream>> trace = InstallTrace(o->trace);
    if (!trace) return Report(kBadOption, trace.error().message);
    traceFile = std::move(*trace);
  }
  int status = Play(*o);
  Engine::Trace::SetSink(nullptr);
  return status;
}

}  // namespace App
