/*
 * Stands in for a real AdMob client: the factory hands out one small client per ad kind, and each
 * operation passes its name to Note. Note reads the shared flag on every call, so logging can be
 * switched at any time, also for clients that already exist. The callbacks given to the factory
 * are dropped, which is why no ad event is raised.
 */
#include "platform/ads/DummyAdMobClient.h"

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"

namespace Ads {
namespace {

// Exists to register, during static initialization, the reset that turns logging off again.
[[maybe_unused]] const bool forgettable =
    Engine::ProcessStatics::OnReset([] { DummyAdMobClientFactory::showDummyClient = false; });

void Note(const char* operation) {
  if (DummyAdMobClientFactory::showDummyClient) Engine::Log::Info(std::string("Dummy ") + operation);
}

class DummyBannerClient : public IBannerClient {
public:
  void LoadAd(const AdRequest&) override { Note("LoadAd"); }
  void Show() override { Note("ShowBannerView"); }
  void Hide() override { Note("HideBannerView"); }
  void Destroy() override { Note("DestroyBannerView"); }
};

class DummyInterstitialClient : public IInterstitialClient {
public:
  void LoadAd(const AdRequest&) override { Note("LoadAd"); }
  // Answering true lets callers that test IsLoaded before Show go on to Show, so that path can be
  // followed in the log.
  bool IsLoaded() override {
    Note("IsLoaded");
    return true;
  }
  void Show() override { Note("ShowInterstitial"); }
  void Destroy() override { Note("DestroyInterstitial"); }
};

class DummyRewardBasedVideoAdClient : public IRewardBasedVideoAdClient {
public:
  void LoadAd(const AdRequest&, const std::string&) override { Note("LoadAd"); }
  bool IsLoaded() override {
    Note("IsLoaded");
    return true;
  }
  void Show() override { Note("ShowRewardBasedVideoAd"); }
};

}  // namespace

void DummyAdMobClientFactory::Initialize(const std::string&) { Note("Initialize"); }

std::unique_ptr<IBannerClient> DummyAdMobClientFactory::CreateBannerClient(const std::string&, const AdSize&,
                                                                           AdPosition, AdClientEvents) {
  Note("CreateBannerView");
  return std::make_unique<DummyBannerClient>();
}

std::unique_ptr<IInterstitialClient> DummyAdMobClientFactory::CreateInterstitialClient(const std::string&,
                                                                                       AdClientEvents) {
  Note("CreateInterstitialAd");
  return std::make_unique<DummyInterstitialClient>();
}

std::unique_ptr<IRewardBasedVideoAdClient> DummyAdMobClientFactory::CreateRewardBasedVideoAdClient(AdClientEvents) {
  Note("CreateRewardBasedVideoAd");
  return std::make_unique<DummyRewardBasedVideoAdClient>();
}

}  // namespace Ads
