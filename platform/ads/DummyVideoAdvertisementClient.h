#pragma once
// The substitute video network client, the default wherever the network's
// SDK is absent: nothing is ever ready and every operation does nothing.

#include "platform/ads/VideoAdvertisementClient.h"

namespace Ads {

class DummyVideoAdvertisementClient : public IVideoAdvertisementClient {
public:
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string&) override { return false; }
  void Show(const std::string&) override {}
  void ShowBanner(const std::string&) override {}
};

}  // namespace Ads
