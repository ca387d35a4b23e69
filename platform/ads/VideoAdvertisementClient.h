#pragma once
// What sits behind Ads::VideoAdvertisement: the platform's client, the
// substitute (DummyVideoAdvertisementClient.h), the test-ads client
// (TestVideoAdvertisementClient.h), or a test's fake.
//
// A client answers IsReady false while it is not initialized or has nothing
// loaded for the placement; Show and ShowBanner return at once.

#include <string>

namespace Ads {

class IVideoAdvertisementClient {
public:
  virtual ~IVideoAdvertisementClient() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual void Show(const std::string& placementId) = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;
};

}  // namespace Ads
