/*
 * Wraps one interstitial client, made by the installed factory, and stops using it after Destroy.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/MobileAds.h"

namespace Ads {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnitId) {
  // ForwardedTo takes the shared_ptr, so the ad has to exist before its client does.
  std::shared_ptr<InterstitialAd> ad(new InterstitialAd(adUnitId));
  ad->client_ = MobileAds::ClientFactory()->CreateInterstitialClient(adUnitId, ForwardedTo(ad));
  return ad;
}

void InterstitialAd::LoadAd(const AdRequest& request) {
  if (!destroyed_ && client_) client_->LoadAd(request);
}

// The client is asked only while the ad is alive; a missing client also counts as not loaded.
bool InterstitialAd::IsLoaded() { return !destroyed_ && client_ && client_->IsLoaded(); }

void InterstitialAd::Show() {
  if (!destroyed_ && client_) client_->Show();
}

void InterstitialAd::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (client_) client_->Destroy();
}

std::string InterstitialAd::ToString() const { return "InterstitialAd(" + adUnitId_ + ")"; }

}  // namespace Ads
