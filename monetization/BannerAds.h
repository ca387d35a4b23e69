#pragma once
// The video network's banner: at start it initializes the network's SDK,
// then asks every half second whether the "banner" placement is ready and
// shows the banner once when it is.
//
//   scene: { "type": "BannerAds", "gameIDAndroid": "5812047", "testMode": true }
//
// A manager singleton: the first copy survives scene loads and later copies
// destroy themselves, so the SDK is initialized and the banner shown once per
// process. Readiness is always asked for the fixed placement "banner"; the
// show call uses `bannerPlacement`.

#include <string>

#include "framework/Singletons.h"
#include "platform/engine/Routine.h"

class BannerAds : public Vesk::ManagerSingleton<BannerAds> {
public:
  static void Reflect(Engine::TypeBuilder<BannerAds>& t);

  std::string bannerPlacement = "banner";
  bool testMode = false;
  std::string gameIDAndroid;
  std::string gameIDiOS;  // read nowhere

  // The game id this build uses.
  const std::string& gameID() const { return gameIDAndroid; }

protected:
  void Start() override;

private:
  Engine::Routine ShowBannerWhenReady();
};
