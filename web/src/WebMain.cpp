// The slime game in a web page. The page (web/index.html) fetches slime.wasm,
// slime.data (the assets) and pictures.json (the sprites' art), then runs
// slime.js, which calls main():
//
//   main()              log to the console, read the URL's settings; in the
//                       next task register the types, then let the page
//                       mount the saved data (IndexedDB) and decode the
//                       bitmaps, in the background
//   slime_web_ready()   load scene 0 once the saved data is in, draw it once
//                       as it stands, and hand the frame to the browser's main
//                       loop (requestAnimationFrame) once that drawing has its
//                       pictures; nothing blocks
//
// The start-up comes in tasks of its own, with timers in between so that the
// browser may paint and take input: main; the types; the saved files' key;
// scene 0 read and parsed; scene 0 built (its objects woken); the backend
// made and the scene drawn once as it stands (the page's one-off drawing
// work); then, once the pictures that drawing shows are in, the frames.
//
// URL parameters: ?autoplay=1 lets the autoplay player play (the page's
// touches are then ignored), &games=N games of it (default 1), &seed=N the
// random seed (default App::kDefaultSeed, shared with the desktop program),
// &fps=1 draws the frame-rate label, &log=info shows the information lines
// on the console too (warnings and errors only otherwise).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/StartUp.h"
#include "persistence/Cryptography.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/backend/web/WebBridge.h"
#include "platform/base/Catch.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "web/src/WebProgram.h"

namespace {

// Everything the page's program keeps between the browser's calls.
struct WebState {
  App::StartSettings settings;
  App::Drivers drivers;
  std::unique_ptr<Backends::WebBackend> backend;  // made once the scene is in, before the frames
  bool scenePrepared = false;    // scene 0 is parsed, to be built in the next task
  bool sceneLoaded = false;      // scene 0 is in
  bool picturesDecoded = false;  // the page can draw the sprites' pictures
  bool failed = false;           // scene 0 could not load; nothing more happens
  bool looping = false;          // the frames are on their way (FirstFrames)
  bool framesStarted = false;    // the browser's main loop calls Frame
  bool autoplayReported = false;
};

WebState& State() {
  static WebState state;
  return state;
}

// The browser's console shows warnings and errors; ?log=info shows every line.
void InstallConsole() {
  const int least = slime_web_log_level();
  Engine::Log::AddSink([least](Engine::LogLevel level, const std::string& text) {
    int l = level == Engine::LogLevel::Error ? 2 : level == Engine::LogLevel::Warning ? 1 : 0;
    if (l < least) return;
    slime_web_log(l, Engine::Log::StripMarkup(text).c_str());
  });
}

// The page shows an error and the game stops there.
void Fail(const std::string& error) {
  Engine::Log::Error(error);
  slime_web_notify(("error: " + error).c_str());
}

void Frame() {
  WebState& web = State();
  const double start = emscripten_get_now();
  Engine::Status frame;
  if (Engine::Status ran = Engine::Catch([&] { frame = Engine::Runtime::Frame(web.backend.get()); }); !ran)
    frame = Engine::Error{Engine::Explain("the frame failed", ran.error())};
  if (!frame) {
    Fail(frame.error().message);
    emscripten_cancel_main_loop();
    return;
  }
  web.backend->AfterFrame();
  const App::Autoplay* autoplay = web.drivers.autoplay.get();
  if (autoplay && autoplay->Done() && !web.autoplayReported) {
    web.autoplayReported = true;
    Engine::Log::Info("Autoplay finished " + std::to_string(autoplay->gamesFinished()) + " games");
    slime_web_notify("autoplay-done");
  }
  slime_web_frame_done(emscripten_get_now() - start);
}

void StartFrames() {
  WebState& web = State();
  if (web.framesStarted) return;
  web.framesStarted = true;
  emscripten_set_main_loop(Frame, 0, 0);
}

// The task before the frames: makes the backend, draws the scene once as it
// stands, then the browser's main loop takes over, once that drawing has its
// pictures (slime_web_ready(3)): the game's first frame is the first shown.
void FirstFrames(void*) {
  WebState& web = State();
  web.backend = std::make_unique<Backends::WebBackend>("#canvas", !web.drivers.autoplay);
  const bool complete = web.backend->DrawAhead();
  slime_web_notify("ready");
  if (complete) StartFrames();
}

void StartLooping() {
  WebState& web = State();
  if (web.sceneLoaded && web.picturesDecoded && !web.looping) {
    web.looping = true;
    emscripten_async_call(FirstFrames, nullptr, 0);
  }
}

// A task of its own after the types': the saved files' key material is read
// and their key derived (both are done once for the whole run) and the
// cipher run once each way, in memory, so that the first preferences open
// (in frame 1) finds them done and the browser's compiling of the cipher
// behind it.
void PrepareCipher(void*) {
  if (Engine::Result<std::string> sealed = Vesk::Cryptography::Encrypt("{}"))
    (void)Vesk::Cryptography::Decrypt(*sealed);
}

// The task after main's: registers the types, then the page mounts the
// saved data and starts decoding the pictures.
void Prepare(void*) {
  App::Prepare(State().settings);
  slime_web_prepare(WebProgram::kDataDir, WebProgram::kSpriteDir);
  emscripten_async_call(PrepareCipher, nullptr, 0);
}

// The task after the parse: builds scene 0 (it wakes its objects).
void BuildScene(void*) {
  WebState& web = State();
  if (Engine::Status started = App::StartGame(web.settings, web.drivers); !started) {
    web.failed = true;
    Fail(started.error().message);
    return;
  }
  web.sceneLoaded = true;
  slime_web_notify("scene-loaded");
  StartLooping();
}

}  // namespace

// The page calls this with 1 once the saved data is read in (the scene may
// load), with 2 once the bitmaps are decoded (frames may run: the page draws
// each vector picture in the scene's order, or at once when a drawing wants
// it), in either order; and with 3 once the pictures the scene's first
// drawing lacked are drawn (the frames start).
extern "C" EMSCRIPTEN_KEEPALIVE void slime_web_ready(int part) {
  WebState& web = State();
  if (part == 3) {
    StartFrames();
    return;
  }
  if (part == 2) web.picturesDecoded = true;
  if (part == 1 && !web.scenePrepared && !web.failed) {
    slime_web_notify("loading-scene");
    if (Engine::Status prepared = Engine::SceneManager::Prepare(0); !prepared) {
      web.failed = true;
      Fail(prepared.error().message);
      return;
    }
    web.scenePrepared = true;
    emscripten_async_call(BuildScene, nullptr, 0);
  }
  StartLooping();
}

namespace WebProgram {
Backends::WebBackend* backend() { return State().backend.get(); }
}  // namespace WebProgram

int main() {
  InstallConsole();
  WebState& web = State();
  web.settings.assetDir = WebProgram::kAssetDir;
  web.settings.dataDir = WebProgram::kDataDir;
  web.settings.seed = static_cast<unsigned>(slime_web_url_int("seed", App::kDefaultSeed));
  web.settings.showFps = slime_web_url_int("fps", 0) != 0;
  if (slime_web_url_int("autoplay", 0) != 0) web.settings.autoplayGames = std::max(1, slime_web_url_int("games", 1));
  emscripten_async_call(Prepare, nullptr, 0);
  return 0;
}
