#pragma once
// How the game starts, the same for the `slime` program and the web page.
// Two halves, because the page must mount its saved data in between:
//
//   App::StartSettings s;                 // asset folder, data directory, seed, ...
//   App::Prepare(s);                      // types, asset folder, data directory, seed
//   ...                                   // the page reads its saved data in here
//   App::Drivers drivers;                 // an input script, if any (loaded by the caller)
//   if (Engine::Status st = App::StartGame(s, drivers); !st) ...   // scene 0, then the drivers
//   ... Runtime::Frame ... until drivers.Done()
//   App::StopGame();                      // quit notification, then unload
//
// The drivers are what plays the game besides the person at the screen: the
// autoplay player or an input script, fed to the engine as its input hook.
//
// StartGame is BeginGame then AttachDrivers. The page, which must not hold
// its thread long, begins with SceneLoad::InParts, carries the load out in
// tasks of its own (Engine::SceneManager::ContinueLoad), then attaches them.

#include <memory>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/InputScript.h"
#include "platform/base/Result.h"

namespace App {

// The engine's random seed unless one is given (the program's --seed, the page's ?seed=).
inline constexpr unsigned kDefaultSeed = 12345;

struct StartSettings {
  std::string assetDir;          // empty: the engine's default asset folder
  std::string dataDir;           // empty: the default persistent data directory
  unsigned seed = kDefaultSeed;
  int autoplayGames = 0;         // games for the autoplay player; 0: no autoplay
  bool testAds = false;          // the video network's test client, with its overlay
  bool showFps = false;          // draw the frame-rate label (the program's --fps, the page's ?fps=1)
};

struct Drivers {
  std::unique_ptr<Autoplay> autoplay;      // made by StartGame when settings ask for it
  std::unique_ptr<InputScript> script;     // given by the caller; checked against scene 0
  std::optional<Engine::Error> scriptError;  // the script's failed step; it stops playing

  // The autoplay player has played its games, or the script has run out.
  bool Done() const;
};

// Everything before the first scene can load: registers every type, points
// the engine at the asset folder and the data directory, seeds the random numbers.
void Prepare(const StartSettings& settings);
// The same but for the types, which the caller registers (RegisterTypeGroup
// in Registration.h) before the first scene loads.
void PrepareSettings(const StartSettings& settings);

// Loads scene 0 and attaches the drivers. On failure nothing is left
// running: a script naming an object scene 0 lacks unloads the scene again.
// `drivers` must outlive the game (until StopGame).
[[nodiscard]] Engine::Status StartGame(const StartSettings& settings, Drivers& drivers);

enum class SceneLoad { AtOnce, InParts };
// The types checked and scene 0 loaded (AtOnce) or its load requested, to be
// carried out in parts (InParts).
[[nodiscard]] Engine::Status BeginGame(const StartSettings& settings, SceneLoad load);
// Once scene 0 is in: the script checked against it and the drivers attached.
[[nodiscard]] Engine::Status AttachDrivers(const StartSettings& settings, Drivers& drivers);

// Detaches the drivers, sends the quit notification and unloads the scene.
void StopGame();

}  // namespace App
