/*
 * Installs a test client for video advertisements that runs on game time; the caller and the
 * advertisement layer are handed the same shared object.
 */
#include "monetization/AdClients.h"

#include "platform/ads/VideoAdvertisement.h"
#include "platform/engine/Time.h"

namespace Vesk {

std::shared_ptr<Ads::TestVideoAdvertisementClient> UseTestVideoAds(double readyDelaySeconds) {
  auto client = std::make_shared<Ads::TestVideoAdvertisementClient>([] { return Engine::Time::timeAsDouble; },
                                                                    readyDelaySeconds);
  Ads::VideoAdvertisement::SetClient(client);
  return client;
}

}  // namespace Vesk
