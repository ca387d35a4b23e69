/*
 * Tries a desktop window when SDL is built in and both options and environment allow one, and
 * otherwise builds a headless backend, which also does the recording. WindowWanted decides, and
 * MakeBackend acts on it, filling a BackendChoice that owns the backend along with the callbacks
 * that end the run.
 */
#include "app/BackendFactory.h"

#include <cstdlib>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"
#if SLIME_HAS_SDL
#include "platform/backend/desktop/DesktopBackend.h"
#endif

namespace App {

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (v && *v) return true;
  }
  return false;
}

bool WindowWanted(const Options& o) {
#if SLIME_HAS_SDL
  bool recording = !o.screenshots.empty() || !o.wav.empty();
  return !o.headless && !recording && DisplayNamed();
#else
  (void)o;
  return false;
#endif
}

Engine::Result<BackendChoice> MakeBackend(const Options& o) {
  BackendChoice out;
#if SLIME_HAS_SDL
  if (WindowWanted(o)) {
    Engine::Result<std::unique_ptr<Backends::DesktopBackend>> desktop = Backends::DesktopBackend::Create();
    if (desktop) {
      // Autoplay and input scripts drive the game; the window's mouse would fight them.
      (*desktop)->SetPlayerInput(!o.autoplay && o.script.empty());
      Backends::DesktopBackend* d = desktop->get();
      out.leaveToProcessEnd = [d] { d->LeaveToProcessEnd(); };
      out.backend = std::move(*desktop);
      out.windowed = true;
      return out;
    }
    Engine::Log::Warning(desktop.error().message + "; running without a window");
  }
#endif
  auto headless = std::make_unique<Backends::HeadlessBackend>(o.frameDuration);
  if (!o.screenshots.empty())
    if (Engine::Status s = headless->RecordScreenshots(o.screenshots); !s) return s.error();
  if (!o.wav.empty())
    if (Engine::Status s = headless->RecordWav(o.wav); !s) return s.error();
  // The callback keeps a plain pointer, which stays good after the move because the unique_ptr
  // hands over the same object; it must not be called once out.backend is destroyed.
  Backends::HeadlessBackend* h = headless.get();
  out.backend = std::move(headless);
  out.windowed = false;
  out.finish = [h]() -> Engine::Status { return h->Finish(); };
  return out;
}

}  // namespace App
