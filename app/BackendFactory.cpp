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
    if (v && *v) return true;
  }
  return false;
}

bool MakeBackend(const Options& o, BackendChoice& out, std::string& error) {
#if SLIME_HAS_SDL
  bool recording = !o.screenshots.empty() || !o.wav.empty();
  if (!o.headless && !recording && DisplayNamed()) {
    std::string why;
    if (auto desktop = Backends::DesktopBackend::Create(why)) {
      // Autoplay and input scripts drive the game; the window's mouse would fight them.
      desktop->SetPlayerInput(!o.autoplay && o.script.empty());
      out.backend = std::move(desktop);
      out.windowed = true;
      out.finish = [](std::string&) { return true; };
      return true;
    }
    Engine::Log::Warning(why + "; running without a window");
  }
#endif
  auto headless = std::make_unique<Backends::HeadlessBackend>(o.frameDuration);
  if (!o.screenshots.empty() && !headless->RecordScreenshots(o.screenshots, error)) return false;
  if (!o.wav.empty() && !headless->RecordWav(o.wav, error)) return false;
  Backends::HeadlessBackend* h = headless.get();
  out.backend = std::move(headless);
  out.windowed = false;
  out.finish = [h](std::string& e) { return h->Finish(e); };
  return true;
}

}  // namespace App
