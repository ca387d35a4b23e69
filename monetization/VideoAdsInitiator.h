#pragma once
// Starts the video network's provider (settings asset "VideoAds") at the end
// of the first frame; see AdsInitiator.h.

#include "monetization/AdsInitiator.h"

class VideoAdsInitiator : public AdsInitiator<VideoAdsInitiator> {
public:
  static void Reflect(Engine::TypeBuilder<VideoAdsInitiator>& t);

  void Init() override;
};
