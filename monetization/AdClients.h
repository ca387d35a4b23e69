#pragma once
// The choice of advertising SDK clients. Builds here use the substitute
// clients by default (nothing is ever ready, AdMob operations do nothing);
// tests install fakes through Ads::MobileAds::SetClientFactory and
// Ads::VideoAdvertisement::SetClient.
//
//   auto ads = Vesk::UseTestVideoAds();        // the program's --test-ads
//   if (ads->IsShowing()) ... draw the test advertisement, ads->Close() ...
//
// Install the client before the scene starts (BannerAds initializes the SDK
// in its start hook).

#include <memory>

#include "platform/ads/TestVideoAdvertisementClient.h"

namespace Vesk {

// Installs the video network's test-ads client, whose placements become
// ready `readyDelaySeconds` of game time after the SDK is initialized, and
// returns it so the program can draw and close its advertisements.
std::shared_ptr<Ads::TestVideoAdvertisementClient> UseTestVideoAds(double readyDelaySeconds = 3.0);

}  // namespace Vesk
