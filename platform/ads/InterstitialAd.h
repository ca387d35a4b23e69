#pragma once
// The full-screen interstitial.
//
//   auto ad = Ads::InterstitialAd::Create(id);
//   ad->OnAdClosed.Subscribe([] { ... });     // after a shown ad is dismissed
//   ad->LoadAd(Ads::AdRequest::Builder().Build());
//   if (ad->IsLoaded()) ad->Show();
//   ad->Destroy();                            // later calls do nothing, no more events

#include <memory>
#include <string>

#include "platform/ads/AdMobClient.h"

namespace Ads {

class InterstitialAd {
public:
  static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId);

  void LoadAd(const AdRequest& request);
  // False once destroyed.
  bool IsLoaded();
  void Show();
  void Destroy();

  const std::string& AdUnitId() const { return adUnitId_; }
  bool IsDestroyed() const { return destroyed_; }
  // Printable form for log lines: "InterstitialAd(<ad-unit id>)".
  std::string ToString() const;

  Event<> OnAdLoaded;
  Event<> OnAdClosed;

private:
  explicit InterstitialAd(std::string adUnitId);

  std::string adUnitId_;
  bool destroyed_ = false;
  std::unique_ptr<IInterstitialClient> client_;
};

}  // namespace Ads
