#pragma once
// Picks the backend the program runs on, from its options and the machine:
// a window when a display is present (DISPLAY or WAYLAND_DISPLAY set, and
// SDL can open a window), headless otherwise, and always headless with
// --headless, --screenshots or --wav (those record in game time).
//
//   App::BackendChoice run;
//   if (!App::MakeBackend(options, run, error)) { print error; exit 2; }
//   ... Runtime::Frame(run.backend.get(), error) ...
//   if (!run.finish(error)) ...            // last screenshot, WAV file
//
// A window that cannot be opened is a warning: the run goes on headless.

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/engine/Backend.h"

namespace App {

struct BackendChoice {
  std::unique_ptr<Engine::Backend> backend;
  bool windowed = false;
  // What must happen when the run is over; false with the reason.
  std::function<bool(std::string& error)> finish = [](std::string&) { return true; };
};

// True when the environment names a display to open a window on.
bool DisplayNamed();

// False (with the reason) when a requested output cannot be made.
bool MakeBackend(const Options& options, BackendChoice& out, std::string& error);

}  // namespace App
