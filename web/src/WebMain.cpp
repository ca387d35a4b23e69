// The slime game in a web page. The page (web/index.html) fetches slime.wasm,
// slime.data (the assets) and pictures.json (the sprites' art), then runs
// slime.js, which calls main():
//
//   main()              log to the console, read the URL's settings; in the
//                       next task let the page mount the saved data
//                       (IndexedDB) and decode the bitmaps, in the
//                       background, and register the types in the ones after
//                       (a group in each)
//   slime_web_ready()   wake scene 0 once the saved data is in, draw it once
//                       as it stands, and hand the frame to the browser's main
//                       loop (requestAnimationFrame) once that drawing has its
//                       pictures; nothing blocks
//
// The start-up comes in tasks of its own, each posted by the one before
// (slime_web_next_task), so that the browser may paint and take input in
// between: main; the page's saved data and
// pictures set going; the types, a group in each; the saved files' key;
// scene 0 loaded in parts (read, parsed an object at a time, built and woken a
// few objects at a time, each part a task of at most kStartPartSeconds; the
// build goes on while the saved data is on its way, the waking waits for it); the
// backend made and the backgrounds' canvas drawn; the scene drawn once as it
// stands (the page's one-off drawing work); then, once the pictures that
// drawing shows are in, the first frame in three tasks (its start hooks; its
// ticks, routines and drawing; its end, which starts the ad providers), and
// the browser's main loop for the frames after it.
//
// The restart's scene load is carried out in parts as well, one part of at
// most kFramePartSeconds in each animation frame, before the frame that would
// have done it at once: meanwhile the page shows the last frame and the game
// stands still; then the frames go on as they would have after the load.
//
// URL parameters: ?autoplay=1 lets the autoplay player play (the page's
// touches are then ignored), &games=N games of it (default 1), &seed=N the
// random seed (default App::kDefaultSeed, shared with the desktop program),
// &fps=1 draws the frame-rate label, &log=info shows the information lines
// on the console too (warnings and errors only otherwise).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Registration.h"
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

// The longest part of a scene load: in a task of the start-up, and in an
// animation frame (at 60 frames a second, with room for the browser's work).
constexpr double kStartPartSeconds = 0.012;
constexpr double kFramePartSeconds = 0.006;

// Everything the page's program keeps between the browser's calls.
struct WebState {
  App::StartSettings settings;
  App::Drivers drivers;
  std::unique_ptr<Backends::WebBackend> backend;  // made once the scene is in, before the frames
  bool dataIn = false;           // the saved data is read in: scene 0 may wake
  bool loadWaiting = false;      // scene 0 is built and waits for the saved data to wake
  bool sceneLoaded = false;      // scene 0 is in
  bool picturesDecoded = false;  // the page can draw the sprites' pictures
  bool failed = false;           // scene 0 could not load; nothing more happens
  bool looping = false;          // the frames are on their way (FirstFrames)
  bool framesStarted = false;    // the first frame is on its way, then the browser's main loop calls Frame
  bool autoplayReported = false;
  float firstFrameDt = 0;        // the first frame's duration, for its three parts
  double firstFrameMs = 0;       // and their processing so far
  int loadParts = 0;             // the parts of the scene load under way
  double longestLoadPart = 0;    // ms of processing of its longest part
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

// Carries a requested scene load on for at most `seconds`: true once it is
// done. A failed load stops the game, as a failed frame does.
bool LoadPart(double seconds) {
  WebState& web = State();
  const double start = emscripten_get_now();
  Engine::Result<bool> done = true;
  if (Engine::Status ran = Engine::Catch([&] { done = Engine::SceneManager::ContinueLoad(seconds); }); !ran)
    done = Engine::Error{Engine::Explain("the scene load failed", ran.error())};
  if (!done) {
    web.failed = true;
    Fail(done.error().message);
    return false;
  }
  web.loadParts++;
  web.longestLoadPart = std::max(web.longestLoadPart, emscripten_get_now() - start);
  if (*done) {
    slime_web_load_done(web.loadParts, web.longestLoadPart);
    web.loadParts = 0;
    web.longestLoadPart = 0;
  }
  return *done;
}

// Runs a part of a frame's work: false (and the game stopped) if it failed.
bool FrameWork(const std::function<Engine::Status()>& work) {
  Engine::Status frame;
  if (Engine::Status ran = Engine::Catch([&] { frame = work(); }); !ran)
    frame = Engine::Error{Engine::Explain("the frame failed", ran.error())};
  if (!frame) {
    State().failed = true;
    Fail(frame.error().message);
    return false;
  }
  return true;
}

// After a frame's last part, which took `ms` of processing in all.
void FrameDone(double ms) {
  WebState& web = State();
  web.backend->AfterFrame();
  const App::Autoplay* autoplay = web.drivers.autoplay.get();
  if (autoplay && autoplay->Done() && !web.autoplayReported) {
    web.autoplayReported = true;
    Engine::Log::Info("Autoplay finished " + std::to_string(autoplay->gamesFinished()) + " games");
    slime_web_notify("autoplay-done");
  }
  slime_web_frame_done(ms);
}

void Frame() {
  WebState& web = State();
  if (Engine::SceneManager::HasPendingLoad() && !LoadPart(kFramePartSeconds)) {
    if (web.failed) emscripten_cancel_main_loop();
    return;  // the page keeps the last frame; the next animation frame goes on
  }
  const double start = emscripten_get_now();
  if (!FrameWork([&] { return Engine::Runtime::Frame(web.backend.get()); })) {
    emscripten_cancel_main_loop();
    return;
  }
  FrameDone(emscripten_get_now() - start);
}

// The first frame, whose start hooks open the saved files and whose end
// starts the ad providers, comes in three tasks (Runtime::StepPart); then
// the browser's main loop runs the frames.
void FirstFramePart(void* arg) {
  WebState& web = State();
  using Part = Engine::Runtime::FramePart;
  const auto part = static_cast<Part>(reinterpret_cast<intptr_t>(arg));
  const double start = emscripten_get_now();
  if (part == Part::Begin) web.firstFrameDt = web.backend->FrameDuration();
  if (!FrameWork([&] { return Engine::Runtime::StepPart(part, web.firstFrameDt, web.backend.get()); })) return;
  web.firstFrameMs += emscripten_get_now() - start;
  if (part != Part::End) {
    slime_web_next_task(FirstFramePart, reinterpret_cast<void*>(static_cast<intptr_t>(part) + 1));
    return;
  }
  FrameDone(web.firstFrameMs);
  emscripten_set_main_loop(Frame, 0, 0);
}

void StartFrames() {
  WebState& web = State();
  if (web.framesStarted) return;
  web.framesStarted = true;
  slime_web_next_task(FirstFramePart, reinterpret_cast<void*>(static_cast<intptr_t>(Engine::Runtime::FramePart::Begin)));
}

// The two tasks before the frames: the backend made and the backgrounds'
// canvas drawn; then the scene drawn once as it stands, and the browser's
// main loop takes over once that drawing has its pictures
// (slime_web_ready(3)): the game's first frame is the first shown.
void FirstFrames(void*) {
  WebState& web = State();
  const bool complete = web.backend->DrawAhead();
  slime_web_notify("ready");
  if (complete) StartFrames();
}

void MakeBackend(void*) {
  WebState& web = State();
  web.backend = std::make_unique<Backends::WebBackend>("#canvas", !web.drivers.autoplay);
  web.backend->DrawBackdropAhead();
  slime_web_next_task(FirstFrames, nullptr);
}

void StartLooping() {
  WebState& web = State();
  if (web.sceneLoaded && web.picturesDecoded && !web.looping) {
    web.looping = true;
    slime_web_next_task(MakeBackend, nullptr);
  }
}

// Three tasks of their own after the types': the saved files' key material
// is read; their key derived (both are done once for the whole run); the
// cipher run once each way, in memory. So the first preferences open (in
// frame 1) finds them done and the browser's compiling of the cipher behind
// it.
void RunCipher(void*) {
  if (Engine::Result<std::string> sealed = Vesk::Cryptography::Encrypt("{}"))
    (void)Vesk::Cryptography::Decrypt(*sealed);
}

void DeriveKey(void*) {
  if (Engine::Result<Vesk::CipherKeys> keys = Vesk::Cryptography::Keys())
    (void)Vesk::Cryptography::PrepareKey(*keys);
  slime_web_next_task(RunCipher, nullptr);
}

void PrepareCipher(void*) {
  (void)Vesk::Cryptography::Keys();
  slime_web_next_task(DeriveKey, nullptr);
}

// Scene 0's load, a part in each task, its wake-ups held until the saved
// data is in (slime_web_ready(1)); then the drivers.
void LoadScene(void*) {
  WebState& web = State();
  if (!LoadPart(kStartPartSeconds)) {
    if (web.failed) return;
    if (Engine::SceneManager::WaitingToWake()) web.loadWaiting = true;  // ready(1) goes on with it
    else slime_web_next_task(LoadScene, nullptr);
    return;
  }
  if (Engine::Status attached = App::AttachDrivers(web.settings, web.drivers); !attached) {
    web.failed = true;
    Fail(attached.error().message);
    return;
  }
  web.sceneLoaded = true;
  slime_web_notify("scene-loaded");
  StartLooping();
}

// Scene 0's load begins (its objects wake only once the saved data is in);
// its parts follow in tasks of their own.
void BeginLoad(void*) {
  WebState& web = State();
  slime_web_notify("loading-scene");
  Engine::SceneManager::HoldWakeUps(!web.dataIn);
  if (Engine::Status begun = App::BeginGame(web.settings, App::SceneLoad::InParts); !begun) {
    web.failed = true;
    Fail(begun.error().message);
    return;
  }
  slime_web_next_task(LoadScene, nullptr);
}

// The tasks after the page's: the types registered, a group in each (the
// program's first calls of much of its code, which the browser compiles as
// they come); the cipher's and scene 0's tasks follow.
void RegisterTypes(void* arg) {
  const auto group = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  App::RegisterTypeGroup(group);
  if (group + 1 < App::kTypeGroups) {
    slime_web_next_task(RegisterTypes, reinterpret_cast<void*>(static_cast<intptr_t>(group + 1)));
    return;
  }
  slime_web_next_task(PrepareCipher, nullptr);
  slime_web_next_task(BeginLoad, nullptr);
}

void Prepare(void*) {
  App::PrepareSettings(State().settings);
  RegisterTypes(nullptr);
}

// The task after main's: the page mounts the saved data and starts decoding
// the pictures, which go on while the types are registered.
void PreparePage(void*) {
  slime_web_prepare(WebProgram::kDataDir, WebProgram::kSpriteDir);
  slime_web_next_task(Prepare, nullptr);
}

}  // namespace

// The page calls this with 1 once the saved data is read in (the scene may
// wake), with 2 once the bitmaps are decoded (frames may run: the page draws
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
  if (part == 1 && !web.dataIn) {
    web.dataIn = true;
    Engine::SceneManager::HoldWakeUps(false);
    if (web.loadWaiting && !web.failed) {
      web.loadWaiting = false;
      slime_web_next_task(LoadScene, nullptr);
    }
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
  slime_web_next_task(PreparePage, nullptr);
  return 0;
}
