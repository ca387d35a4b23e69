#pragma once
// The AdMob SDK's global entry: initialization and the choice of client.
//
//   Ads::MobileAds::Initialize(appId);
//   Ads::MobileAds::SetClientFactory(fake);      // tests; nullptr: the substitute
//
// Ad objects take their client from the factory installed when they are
// created, so install a factory before creating any (the shared rewarded
// video keeps the client it was first created with). The default factory is
// the substitute of DummyAdMobClient.h. Main thread only.

#include <memory>
#include <string>

#include "platform/ads/AdMobClient.h"

namespace Ads {

class MobileAds {
public:
  static void Initialize(const std::string& appId);
  static void SetClientFactory(std::shared_ptr<IAdMobClientFactory> factory);
  static std::shared_ptr<IAdMobClientFactory> ClientFactory();
};

}  // namespace Ads
