/*
 * Passes each banner operation on to a client taken from the installed factory at creation, and
 * drops the calls once the banner is destroyed.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/MobileAds.h"

namespace Ads {

BannerView::BannerView(std::string adUnitId, const AdSize& size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, const AdSize& size,
                                               AdPosition position) {
  // The shared_ptr comes first because ForwardedTo needs it; the client is attached afterwards.
  std::shared_ptr<BannerView> banner(new BannerView(adUnitId, size, position));
  banner->client_ = MobileAds::ClientFactory()->CreateBannerClient(adUnitId, size, position, ForwardedTo(banner));
  return banner;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (!destroyed_ && client_) client_->LoadAd(request);
}

void BannerView::Show() {
  if (!destroyed_ && client_) client_->Show();
}

void BannerView::Hide() {
  if (!destroyed_ && client_) client_->Hide();
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // Set before the client call, so a Destroy made from within it returns at once.
  destroyed_ = true;
  if (client_) client_->Destroy();
}

}  // namespace Ads
