#pragma once
// Picks the backend the program runs on, from its options and the machine:
// a window when a display is present (DISPLAY or WAYLAND_DISPLAY set, and
// SDL can open a window), headless otherwise, and always headless with
// --headless, --screenshots or --wav (those record in game time).
//
//   Engine::Result<App::BackendChoice> run = App::MakeBackend(options);
//   if (!run) { print run.error().message; exit 2; }
//   ... Runtime::Frame(run->backend.get()) ...
//   if (Engine::Status s = run->finish(); !s) ...   // last screenshot, WAV file
//
// A window that cannot be opened is a warning: the run goes on headless.

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/base/Result.h"
#include "platform/engine/Backend.h"

namespace App {

struct BackendChoice {
  std::unique_ptr<Engine::Backend> backend;
  bool windowed = false;
  // What must happen when the run is over.
  std::function<Engine::Status()> finish = [] { return Engine::Status{}; };
  // Readies the backend for a process that ends right after it: what the
  // process's end does anyway is left to it (the window's sound device).
  std::function<void()> leaveToProcessEnd = [] {};
};

// True when the environment names a display to open a window on.
bool DisplayNamed();

// True when these options ask for a window on this machine (it may still
// fail to open: then MakeBackend runs headless).
bool WindowWanted(const Options& options);

// The backend, or an error naming the requested output that cannot be made.
[[nodiscard]] Engine::Result<BackendChoice> MakeBackend(const Options& options);

}  // namespace App
