#pragma once
// A video network client that serves plainly marked test advertisements,
// for builds that want to see the advertisement paths work.
//
//   auto ads = std::make_shared<Ads::TestVideoAdvertisementClient>(
//       [] { return Engine::Time::time; }, 3.0);   // game time, ready delay
//   Ads::VideoAdvertisement::SetClient(ads);
//   ...
//   if (ads->IsShowing()) draw a full-screen "TEST ADVERTISEMENT" overlay
//       naming ads->CurrentPlacement(), with a close button calling ads->Close();
//   if (ads->IsBannerShowing()) draw a banner strip naming ads->BannerPlacement();
//
// Every non-empty placement becomes ready `readyDelaySeconds` of game time
// after Initialize. Show of a ready placement starts the showing state;
// while it lasts nothing is ready and other Shows are ignored. After Close
// the shown placement loads again for `readyDelaySeconds`. Show of a
// placement that is not ready does nothing. ShowBanner after Initialize
// shows the banner strip (the last placement asked for). The clock is the
// app's: the client only reads it.

#include <functional>
#include <map>
#include <string>

#include "platform/ads/VideoAdvertisementClient.h"

namespace Ads {

class TestVideoAdvertisementClient : public IVideoAdvertisementClient {
public:
  using Clock = std::function<double()>;  // game time in seconds

  explicit TestVideoAdvertisementClient(Clock now, double readyDelaySeconds = 3.0);

  // The first call counts; later calls are ignored.
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) override;
  void Show(const std::string& placementId) override;
  void ShowBanner(const std::string& placementId) override;

  bool IsInitialized() const { return initialized_; }
  const std::string& GameId() const { return gameId_; }
  bool TestMode() const { return testMode_; }

  bool IsShowing() const { return showing_; }
  const std::string& CurrentPlacement() const { return currentPlacement_; }
  // Ends the showing state (the player closed the advertisement).
  void Close();

  bool IsBannerShowing() const { return bannerShowing_; }
  const std::string& BannerPlacement() const { return bannerPlacement_; }

private:
  double Now() const;

  Clock now_;
  double readyDelay_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
  double initializedAt_ = 0;
  std::map<std::string, double> readyAt_;  // placements loading again after a show
  bool showing_ = false;
  std::string currentPlacement_;
  bool bannerShowing_ = false;
  std::string bannerPlacement_;
};

}  // namespace Ads
