#pragma once
// Starts the AdMob provider (settings asset "AdMob") at the end of the first
// frame; see AdsInitiator.h.

#include "monetization/AdsInitiator.h"

class AdMobInitiator : public AdsInitiator<AdMobInitiator> {
public:
  static void Reflect(Engine::TypeBuilder<AdMobInitiator>& t);

  void Init() override;
};
