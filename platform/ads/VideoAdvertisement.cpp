/*
 * Routes the static video-ad calls to one process-wide client, looked up anew on each call, so a
 * client installed later receives the calls that follow but not an earlier Initialize.
 */
#include "platform/ads/VideoAdvertisement.h"

#include "platform/ads/DummyVideoAdvertisementClient.h"
#include "platform/base/ProcessStatics.h"

namespace Ads {
namespace {

std::shared_ptr<IVideoAdvertisementClient>& Installed() {
  static std::shared_ptr<IVideoAdvertisementClient> client = std::make_shared<DummyVideoAdvertisementClient>();
  static const bool forgettable =
      Engine::ProcessStatics::OnReset([] { client = std::make_shared<DummyVideoAdvertisementClient>(); });
  (void)forgettable;
  return client;
}

}  // namespace

void VideoAdvertisement::Initialize(const std::string& gameId, bool testMode) {
  Client()->Initialize(gameId, testMode);
}

bool VideoAdvertisement::IsReady(const std::string& placementId) { return Client()->IsReady(placementId); }

void VideoAdvertisement::Show(const std::string& placementId) { Client()->Show(placementId); }

void VideoAdvertisement::Banner::Show(const std::string& placementId) { Client()->ShowBanner(placementId); }

void VideoAdvertisement::SetClient(std::shared_ptr<IVideoAdvertisementClient> client) {
  // Null becomes the substitute here, which lets the calls above use the client without a check.
  if (!client) client = std::make_shared<DummyVideoAdvertisementClient>();
  Installed() = std::move(client);
}

// Returned by value, so the caller's copy keeps the client alive even if another is installed
// meanwhile.
std::shared_ptr<IVideoAdvertisementClient> VideoAdvertisement::Client() { return Installed(); }

}  // namespace Ads
