#pragma once
// A banner docked at the top or bottom of the screen.
//
//   auto banner = Ads::BannerView::Create(id, Ads::AdSize::SmartBanner, Ads::AdPosition::Top);
//   auto loaded = banner->OnAdLoaded.Subscribe([] { ... });
//   banner->LoadAd(Ads::AdRequest::Builder().Build());
//   banner->Hide(); banner->Show();
//   banner->OnAdLoaded.Unsubscribe(loaded);
//   banner->Destroy();            // later calls do nothing, no more events
//
// A loaded banner is visible at its position until hidden. OnAdClosed comes
// when the user returns from an advertisement the banner opened.

#include <memory>
#include <string>

#include "platform/ads/AdMobClient.h"

namespace Ads {

class BannerView {
public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, const AdSize& size, AdPosition position);

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& AdUnitId() const { return adUnitId_; }
  const AdSize& Size() const { return size_; }
  AdPosition Position() const { return position_; }
  bool IsDestroyed() const { return destroyed_; }

  Event<> OnAdLoaded;
  Event<> OnAdClosed;

private:
  BannerView(std::string adUnitId, const AdSize& size, AdPosition position);

  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool destroyed_ = false;
  std::unique_ptr<IBannerClient> client_;
};

}  // namespace Ads
