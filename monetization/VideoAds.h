#pragma once
// The video network's provider behind the monetization facade. Its hooks are
// inert: they show nothing and answer "not available" and "not accepted", so
// facade requests never reach the video network through it (the restart
// button and the banner call the network's SDK directly: FAdsK, BannerAds).
//
//   ScriptableSingleton<VideoAds>::Init();   // VideoAdsInitiator does this once
//
// Start-up subscribes both ShowVideo hooks to the facade and replaces the
// facade's two availability lists with one always-false predicate each.
// The settings asset "VideoAds" carries the network's game ids per platform.

#include <string>

#include "framework/Singletons.h"
#include "monetization/Monetization.h"

class VideoAds : public Vesk::ScriptableSingleton<VideoAds> {
public:
  static void Reflect(Engine::TypeBuilder<VideoAds>& t);

  // Seven-digit game ids of the network, per build; read nowhere.
  std::string networkIdAndroid = "5812047";
  std::string networkIdIos = "5812046";

  static constexpr const char* bannerPlacementId = "banner";
  static constexpr const char* rewardPlacementId = "rewardedVideo";
  static constexpr const char* videoPlacementId = "video";

  static bool isRewardVideoAvaiable() { return false; }
  static bool isVideoAvaiable() { return false; }

  void OnInitialized() override;

  // Subscribed to the facade's onVideoShowing: does nothing.
  static void ShowVideo();

private:
  static void OnAdInitialize();
  // Subscribed to the facade's onRewardVideoShowing: declines at once and
  // calls none of the callbacks.
  static bool ShowVideo(const Vesk::AdCallback& onFinished, const Vesk::AdCallback& onFailed,
                        const Vesk::AdCallback& onSkipped);
};
