#include "app/Program.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "app/BackendFactory.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/TestAdOverlay.h"
#include "gameplay/GameInfo.h"
#include "monetization/AdClients.h"
#include "app/Registration.h"
#include "platform/engine/Application.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Trace.h"

namespace App {
namespace {

void InstallConsole(bool colour) {
  bool tty = colour && isatty(fileno(stderr));
  Engine::Log::AddSink([tty](Engine::LogLevel level, const std::string& text) {
    std::string shown = tty ? Engine::Log::MarkupToAnsi(text) : Engine::Log::StripMarkup(text);
    const char* prefix = level == Engine::LogLevel::Error ? "error: " : level == Engine::LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, shown.c_str());
  });
}

}  // namespace

int RunProgram(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "slime: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (!o.assetDir.empty()) Engine::Assets::Root() = o.assetDir;
  if (!o.dataDir.empty()) Engine::Application::SetPersistentDataPath(o.dataDir);
  Engine::Random::Seed(o.seed);
  GameInfo::showWhenAsked = o.fps;
  InstallConsole(o.colour);

  std::unique_ptr<std::ofstream> traceFile;
  if (!o.trace.empty()) {
    std::ostream* out = &std::cout;
    if (o.trace != "-") {
      traceFile = std::make_unique<std::ofstream>(o.trace);
      if (!*traceFile) {
        std::fprintf(stderr, "slime: cannot write the trace file '%s'\n", o.trace.c_str());
        return 2;
      }
      out = traceFile.get();
    }
    Engine::Trace::SetSink([out](const Engine::Trace::Json& j) { *out << j.dump() << '\n'; });
    Engine::Log::AddSink([](Engine::LogLevel level, const std::string& text) {
      Engine::Trace::Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
    });
  }

  RegisterAllTypes();
  std::unique_ptr<InputScript> script;
  if (!o.script.empty()) {
    script = std::make_unique<InputScript>();
    if (!InputScript::Load(o.script, *script, error)) {
      std::fprintf(stderr, "slime: %s\n", error.c_str());
      return 1;
    }
  }
  if (o.testAds) TestAdOverlay::Create(Vesk::UseTestVideoAds());
  if (!Engine::Runtime::Start(0, error)) {
    std::fprintf(stderr, "slime: %s\n", error.c_str());
    return 1;
  }
  if (script && !script->Validate(error)) {
    std::fprintf(stderr, "slime: %s\n", error.c_str());
    Engine::Runtime::Shutdown();
    return 1;
  }
  std::unique_ptr<Autoplay> autoplay;
  if (o.autoplay) autoplay = std::make_unique<Autoplay>(o.games);
  std::string driveError;
  Engine::Runtime::inputHook = [&] {
    if (autoplay) {
      autoplay->Tick();
    } else if (script && !script->Done() && driveError.empty()) {
      if (!script->Tick(driveError)) Engine::Application::Quit();
    }
  };

  BackendChoice run;
  if (!MakeBackend(o, run, error)) {
    std::fprintf(stderr, "slime: %s\n", error.c_str());
    Engine::Runtime::Shutdown();
    return 2;
  }
  Engine::Backend& backend = *run.backend;
  // Autoplay gets a generous minute of game time per game before it is
  // called stuck; a headless run with nothing to drive it lasts 600 frames.
  long cap = o.frames >= 0 ? o.frames : -1;
  if (cap < 0 && autoplay) cap = static_cast<long>(o.games) * 60 * 60 * 2;
  if (cap < 0 && !script && !run.windowed) cap = 600;
  int status = 0;
  for (long frame = 0; cap < 0 || frame < cap; ++frame) {
    if (!Engine::Runtime::Frame(&backend, error)) {
      std::fprintf(stderr, "slime: %s\n", error.c_str());
      status = 1;
      break;
    }
    if (Engine::Application::quitRequested || backend.QuitRequested()) break;
    if (autoplay && autoplay->Done()) break;
    if (script && script->Done()) break;
  }
  if (!driveError.empty()) {
    std::fprintf(stderr, "slime: %s\n", driveError.c_str());
    status = 1;
  }
  if (autoplay && !autoplay->Done() && o.frames < 0 && status == 0) {
    std::fprintf(stderr, "slime: autoplay finished %d of %d games before giving up\n", autoplay->gamesFinished(),
                 o.games);
    status = 1;
  }
  if (!run.finish(error)) {
    std::fprintf(stderr, "slime: %s\n", error.c_str());
    if (status == 0) status = 1;
  }
  Engine::Runtime::inputHook = nullptr;
  Engine::Runtime::Shutdown();
  Engine::Trace::SetSink(nullptr);
  return status;
}

}  // namespace App
