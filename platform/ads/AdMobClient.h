#pragma once
// What sits behind the AdMob SDK objects: one client per ad, made by a
// client factory. The platform's client serves real advertisements; where
// there is none the substitute (DummyAdMobClient.h) answers; tests install a
// fake through MobileAds::SetClientFactory.
//
// A client reports back through the AdClientEvents it was created with; the
// SDK object turns them into its public events (OnAdLoaded, OnAdClosed,
// OnAdRewarded). A callback may be called after the SDK object is gone: it
// then does nothing.

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"

namespace Ads {

struct AdClientEvents {
  std::function<void()> onAdLoaded;
  std::function<void()> onAdClosed;
  std::function<void(const Reward&)> onAdRewarded;  // rewarded video only
};

// The client events of a banner or an interstitial: each raises the ad's
// own event while the ad exists and is not destroyed.
template <class Ad>
AdClientEvents ForwardedTo(const std::shared_ptr<Ad>& ad) {
  std::weak_ptr<Ad> weak = ad;
  AdClientEvents events;
  events.onAdLoaded = [weak] {
    if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnAdLoaded.Raise();
  };
  events.onAdClosed = [weak] {
    if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnAdClosed.Raise();
  };
  return events;
}

class IBannerClient {
public:
  virtual ~IBannerClient() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class IInterstitialClient {
public:
  virtual ~IInterstitialClient() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class IRewardBasedVideoAdClient {
public:
  virtual ~IRewardBasedVideoAdClient() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() = 0;
  virtual void Show() = 0;
};

class IAdMobClientFactory {
public:
  virtual ~IAdMobClientFactory() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<IBannerClient> CreateBannerClient(const std::string& adUnitId, const AdSize& size,
                                                            AdPosition position, AdClientEvents events) = 0;
  virtual std::unique_ptr<IInterstitialClient> CreateInterstitialClient(const std::string& adUnitId,
                                                                        AdClientEvents events) = 0;
  virtual std::unique_ptr<IRewardBasedVideoAdClient> CreateRewardBasedVideoAdClient(AdClientEvents events) = 0;
};

}  // namespace Ads
