#pragma once
// The video network's advertising SDK: everything by game id or placement id.
//
//   Ads::VideoAdvertisement::Initialize(gameId, testMode);
//   if (Ads::VideoAdvertisement::IsReady("rewardedVideo")) Ads::VideoAdvertisement::Show("rewardedVideo");
//   Ads::VideoAdvertisement::Banner::Show("banner");
//
// Every call goes to the installed client; the default is the substitute,
// whose placements are never ready. Install another with SetClient (nullptr
// puts the substitute back). Main thread only; no call waits.

#include <memory>
#include <string>

#include "platform/ads/VideoAdvertisementClient.h"

namespace Ads {

class VideoAdvertisement {
public:
  static void Initialize(const std::string& gameId, bool testMode);
  static bool IsReady(const std::string& placementId);
  static void Show(const std::string& placementId);

  class Banner {
  public:
    static void Show(const std::string& placementId);
  };

  static void SetClient(std::shared_ptr<IVideoAdvertisementClient> client);
  static std::shared_ptr<IVideoAdvertisementClient> Client();
};

}  // namespace Ads
