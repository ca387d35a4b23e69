#pragma once
// The substitute AdMob client, used wherever the platform's client is absent
// (every build here). Every operation has no effect and raises no event; its
// loaded query answers true. While `showDummyClient` is set, each operation,
// creation included, logs the information line "Dummy " + its name:
//
//   Initialize, CreateBannerView, LoadAd, ShowBannerView, HideBannerView,
//   DestroyBannerView, CreateInterstitialAd, IsLoaded, ShowInterstitial,
//   DestroyInterstitial, CreateRewardBasedVideoAd, ShowRewardBasedVideoAd
//
//   Ads::DummyAdMobClientFactory::showDummyClient = true;   // set by the app
//                                                           // from its settings

#include <atomic>

#include "platform/ads/AdMobClient.h"

namespace Ads {

class DummyAdMobClientFactory : public IAdMobClientFactory {
public:
  static inline std::atomic<bool> showDummyClient{false};

  void Initialize(const std::string& appId) override;
  std::unique_ptr<IBannerClient> CreateBannerClient(const std::string& adUnitId, const AdSize& size,
                                                    AdPosition position, AdClientEvents events) override;
  std::unique_ptr<IInterstitialClient> CreateInterstitialClient(const std::string& adUnitId,
                                                                AdClientEvents events) override;
  std::unique_ptr<IRewardBasedVideoAdClient> CreateRewardBasedVideoAdClient(AdClientEvents events) override;
};

}  // namespace Ads
