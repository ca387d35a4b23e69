// The slime game in a web page. The page (web/index.html) loads slime.js,
// which fetches slime.wasm and slime.data (the assets) and calls main():
//
//   main()              log to the console, register the types, then let the
//                       page mount the saved data (IndexedDB) and decode the
//                       pictures, in the background
//   slime_web_ready()   load scene 0 once the saved data is in, and hand the
//                       frame to the browser's main loop (requestAnimationFrame)
//                       once the pictures are decoded too; nothing blocks
//
// URL parameters: ?autoplay=1 lets the autoplay player play (the page's
// touches are then ignored), &games=N games of it (default 1), &seed=N the
// random seed (default 12345, as the desktop program), &fps=1 draws the
// frame-rate label.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Registration.h"
#include "gameplay/GameInfo.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/backend/web/WebBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "web/src/WebProgram.h"

namespace {

std::unique_ptr<Backends::WebBackend> g_backend;
std::unique_ptr<App::Autoplay> g_autoplay;
bool g_drawn = false;
bool g_looping = false;
bool g_autoplayReported = false;

void InstallConsole() {
  Engine::Log::AddSink([](Engine::LogLevel level, const std::string& text) {
    int l = level == Engine::LogLevel::Error ? 2 : level == Engine::LogLevel::Warning ? 1 : 0;
    slime_web_log(l, Engine::Log::StripMarkup(text).c_str());
  });
}

void Frame() {
  const double start = emscripten_get_now();
  std::string error;
  bool ok = false;
  try {
    ok = Engine::Runtime::Frame(g_backend.get(), error);
  } catch (const std::exception& e) {
    error = std::string("the frame failed: ") + e.what();
  } catch (...) {
    error = "the frame failed";
  }
  if (!ok) {
    Engine::Log::Error(error);
    slime_web_notify(("error: " + error).c_str());
    emscripten_cancel_main_loop();
    return;
  }
  g_backend->AfterFrame();
  if (g_autoplay && g_autoplay->Done() && !g_autoplayReported) {
    g_autoplayReported = true;
    Engine::Log::Info("Autoplay finished " + std::to_string(g_autoplay->gamesFinished()) + " games");
    slime_web_notify("autoplay-done");
  }
  slime_web_frame_done(emscripten_get_now() - start, g_drawn ? 0 : 1);
  g_drawn = true;
}

}  // namespace

namespace WebProgram {
Backends::WebBackend* backend() { return g_backend.get(); }
}  // namespace WebProgram

// The page calls this twice: with 1 once the saved data is read in (the
// scene may load), with 2 once the pictures are decoded (frames may be
// drawn), in either order. Loading the scene overlaps the decoding.
extern "C" EMSCRIPTEN_KEEPALIVE void slime_web_ready(int part) {
  static bool sceneLoaded = false, picturesDecoded = false, failed = false;
  if (part == 2) picturesDecoded = true;
  if (part == 1 && !sceneLoaded && !failed) {
    slime_web_notify("loading-scene");
    std::string error;
    if (!Engine::Runtime::Start(0, error)) {
      failed = true;
      Engine::Log::Error(error);
      slime_web_notify(("error: " + error).c_str());
      return;
    }
    sceneLoaded = true;
    const bool autoplay = slime_web_url_int("autoplay", 0) != 0;
    g_backend = std::make_unique<Backends::WebBackend>("#canvas", !autoplay);
    if (autoplay) {
      g_autoplay = std::make_unique<App::Autoplay>(std::max(1, slime_web_url_int("games", 1)));
      Engine::Runtime::inputHook = [] { g_autoplay->Tick(); };
    }
    slime_web_notify("scene-loaded");
  }
  if (sceneLoaded && picturesDecoded && !g_looping) {
    g_looping = true;
    slime_web_notify("ready");
    emscripten_set_main_loop(Frame, 0, 0);
  }
}

int main() {
  InstallConsole();
  Engine::Assets::Root() = WebProgram::kAssetDir;
  Engine::Application::SetPersistentDataPath(WebProgram::kDataDir);
  Engine::Random::Seed(static_cast<unsigned>(slime_web_url_int("seed", 12345)));
  GameInfo::showWhenAsked = slime_web_url_int("fps", 0) != 0;
  App::RegisterAllTypes();
  slime_web_prepare(WebProgram::kDataDir, WebProgram::kSpriteDir);
  return 0;
}
