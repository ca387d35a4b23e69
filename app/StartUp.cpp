/*
 * Takes the game from settings to a running scene 0 and back down. Settings and types go in first,
 * then the scene starts, and last the drivers are attached through the engine's input hook, which
 * plays one tick of autoplay or script per call. Driver state stays in the caller's Drivers
 * object, where the main loop polls Done and reads scriptError.
 */
#include "app/StartUp.h"

#include "app/Registration.h"
#include "app/TestAdOverlay.h"
#include "gameplay/GameInfo.h"
#include "monetization/AdClients.h"
#include "platform/engine/Application.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"

namespace App {

// With both drivers present, whichever finishes first ends the run; with neither this stays false.
bool Drivers::Done() const { return (autoplay && autoplay->Done()) || (script && script->Done()); }

void PrepareSettings(const StartSettings& settings) {
  if (!settings.assetDir.empty()) Engine::Assets::Root() = settings.assetDir;
  if (!settings.dataDir.empty()) Engine::Application::SetPersistentDataPath(settings.dataDir);
  Engine::Random::Seed(settings.seed);
  GameInfo::showWhenAsked = settings.showFps;
}

void Prepare(const StartSettings& settings) {
  PrepareSettings(settings);
  RegisterAllTypes();
}

Engine::Status StartGame(const StartSettings& settings, Drivers& drivers) {
  if (Engine::Status begun = BeginGame(settings, SceneLoad::AtOnce); !begun) return begun;
  return AttachDrivers(settings, drivers);
}

Engine::Status BeginGame(const StartSettings& settings, SceneLoad load) {
  if (settings.testAds) TestAdOverlay::Create(Vesk::UseTestVideoAds());
  return load == SceneLoad::AtOnce ? Engine::Runtime::Start(0) : Engine::Runtime::BeginStart(0);
}

Engine::Status AttachDrivers(const StartSettings& settings, Drivers& drivers) {
  if (drivers.script) {
    // Checked before the hook is installed, so a refused script leaves no hook behind to clear.
    if (Engine::Status checked = drivers.script->Validate(); !checked) {
      Engine::Runtime::Shutdown();
      return checked;
    }
  }
  if (settings.autoplayGames > 0) drivers.autoplay = std::make_unique<Autoplay>(settings.autoplayGames);
  Engine::Runtime::inputHook = [&drivers] {
    if (drivers.autoplay) {
      drivers.autoplay->Tick();
    } else if (drivers.script && !drivers.script->Done() && !drivers.scriptError) {
      if (Engine::Status step = drivers.script->Tick(); !step) {
        // The hook returns nothing, so the error is stored for the caller to report; once set, it
        // also keeps the script from ticking again.
        drivers.scriptError = step.error();
        Engine::Application::Quit();
      }
    }
  };
  return {};
}

void StopGame() {
  // Cleared first, so that the shutdown cannot call into drivers the caller is about to destroy.
  Engine::Runtime::inputHook = nullptr;
  Engine::Runtime::Shutdown();
}

}  // namespace App
