/*
 * Asks for readiness right before each show, rewarded placement first, so at most one video is
 * requested per call.
 */
#include "monetization/FAdsK.h"

#include "monetization/VideoAds.h"
#include "platform/ads/VideoAdvertisement.h"

void FAdsK::Reflect(Engine::TypeBuilder<FAdsK>&) {}

bool FAdsK::ShowAds() {
  if (Ads::VideoAdvertisement::IsReady(VideoAds::rewardPlacementId)) {
    Ads::VideoAdvertisement::Show(VideoAds::rewardPlacementId);
    return true;
  }
  if (Ads::VideoAdvertisement::IsReady(VideoAds::videoPlacementId))
    Ads::VideoAdvertisement::Show(VideoAds::videoPlacementId);
  return false;
}
