#pragma once
// The SDK's one shared rewarded-video object.
//
//   std::shared_ptr<Ads::RewardBasedVideoAd> video = Ads::RewardBasedVideoAd::Instance();
//   video->OnAdRewarded.Subscribe([](const Ads::Reward& r) { ... r.amount ... });
//   video->OnAdClosed.Subscribe([] { ... load the next one ... });
//   video->LoadAd(Ads::AdRequest::Builder().Build(), adUnitId);
//   if (video->IsLoaded()) video->Show();
//
// Instance() always returns the same object, created on the first call with
// the client factory installed then. OnAdRewarded comes when the user has
// earned the reward, OnAdClosed when the video is dismissed.

#include <memory>
#include <string>

#include "platform/ads/AdMobClient.h"

namespace Ads {

class RewardBasedVideoAd {
public:
  static std::shared_ptr<RewardBasedVideoAd> Instance();

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded();
  void Show();

  Event<> OnAdLoaded;
  Event<const Reward&> OnAdRewarded;
  Event<> OnAdClosed;

private:
  RewardBasedVideoAd() = default;
  std::unique_ptr<IRewardBasedVideoAdClient> client_;
};

}  // namespace Ads
