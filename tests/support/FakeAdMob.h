#pragma once
// A fake AdMob client factory for tests: records every call that reaches a
// client and raises the SDK events on command.
//
//   auto fake = Fakes::FakeAdMob::Install();        // before any ad is created
//   ... code under test creates banners, the interstitial, the rewarded video ...
//   EXPECT_EQ(fake->Count("ShowBannerView top-id"), 1);
//   fake->LastBanner(Ads::AdPosition::Top)->RaiseLoaded();
//   fake->LastInterstitial()->RaiseClosed();
//   fake->rewardedVideo->RaiseRewarded(10);
//
// Calls are recorded as "<operation> <ad-unit id>" with the operation names
// of the substitute client: Initialize, CreateBannerView, LoadAd,
// ShowBannerView, HideBannerView, DestroyBannerView, CreateInterstitialAd,
// IsLoaded, ShowInterstitial, DestroyInterstitial, CreateRewardBasedVideoAd,
// ShowRewardBasedVideoAd. The rewarded video's id is the one of its latest
// LoadAd (no id before the first). IsLoaded answers the record's `loaded`,
// which RaiseLoaded sets and RaiseClosed clears; tests may set it directly.
// The shared rewarded video takes its client once per process, so install
// the fake before the first RewardBasedVideoAd::Instance().

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdMobClient.h"
#include "platform/ads/MobileAds.h"

namespace Fakes {

// One ad object the fake made a client for.
struct FakeAd {
  enum class Kind { Banner, Interstitial, RewardedVideo };
  Kind kind = Kind::Banner;
  std::string adUnitId;
  Ads::AdSize size = Ads::AdSize::Banner;
  Ads::AdPosition position = Ads::AdPosition::Top;
  Ads::AdClientEvents events;
  int loads = 0;
  int shows = 0;
  int hides = 0;
  int destroys = 0;
  bool loaded = false;
  bool visible = false;  // banners: shown and not hidden or destroyed since
  bool destroyed = false;

  void RaiseLoaded() {
    loaded = true;
    if (events.onAdLoaded) events.onAdLoaded();
  }
  void RaiseClosed() {
    loaded = false;
    if (events.onAdClosed) events.onAdClosed();
  }
  void RaiseRewarded(double amount, const std::string& type = "coins") {
    if (events.onAdRewarded) events.onAdRewarded(Ads::Reward{type, amount});
  }
};

class FakeAdMob : public Ads::IAdMobClientFactory, public std::enable_shared_from_this<FakeAdMob> {
public:
  static std::shared_ptr<FakeAdMob> Install() {
    auto fake = std::make_shared<FakeAdMob>();
    Ads::MobileAds::SetClientFactory(fake);
    return fake;
  }

  std::vector<std::string> calls;
  std::vector<std::string> initializedAppIds;
  std::vector<std::shared_ptr<FakeAd>> banners;        // in creation order
  std::vector<std::shared_ptr<FakeAd>> interstitials;  // in creation order
  std::shared_ptr<FakeAd> rewardedVideo;               // once the shared object exists

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  FakeAd* LastBanner(Ads::AdPosition position) const {
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
      if ((*it)->position == position) return it->get();
    }
    return nullptr;
  }
  FakeAd* LastInterstitial() const { return interstitials.empty() ? nullptr : interstitials.back().get(); }

  void Record(const std::string& operation, const std::string& adUnitId) {
    calls.push_back(adUnitId.empty() ? operation : operation + " " + adUnitId);
  }

  void Initialize(const std::string& appId) override {
    initializedAppIds.push_back(appId);
    Record("Initialize", appId);
  }

  std::unique_ptr<Ads::IBannerClient> CreateBannerClient(const std::string& adUnitId, const Ads::AdSize& size,
                                                         Ads::AdPosition position,
                                                         Ads::AdClientEvents events) override {
    auto ad = std::make_shared<FakeAd>();
    ad->kind = FakeAd::Kind::Banner;
    ad->adUnitId = adUnitId;
    ad->size = size;
    ad->position = position;
    ad->events = std::move(events);
    banners.push_back(ad);
    Record("CreateBannerView", adUnitId);
    return std::make_unique<Banner>(shared_from_this(), ad);
  }

  std::unique_ptr<Ads::IInterstitialClient> CreateInterstitialClient(const std::string& adUnitId,
                                                                     Ads::AdClientEvents events) override {
    auto ad = std::make_shared<FakeAd>();
    ad->kind = FakeAd::Kind::Interstitial;
    ad->adUnitId = adUnitId;
    ad->events = std::move(events);
    interstitials.push_back(ad);
    Record("CreateInterstitialAd", adUnitId);
    return std::make_unique<Interstitial>(shared_from_this(), ad);
  }

  std::unique_ptr<Ads::IRewardBasedVideoAdClient> CreateRewardBasedVideoAdClient(Ads::AdClientEvents events) override {
    auto ad = std::make_shared<FakeAd>();
    ad->kind = FakeAd::Kind::RewardedVideo;
    ad->events = std::move(events);
    rewardedVideo = ad;
    Record("CreateRewardBasedVideoAd", "");
    return std::make_unique<RewardedVideo>(shared_from_this(), ad);
  }

private:
  struct Client {
    std::shared_ptr<FakeAdMob> owner;
    std::shared_ptr<FakeAd> ad;
    void Note(const char* operation) const { owner->Record(operation, ad->adUnitId); }
  };

  struct Banner : Ads::IBannerClient, Client {
    Banner(std::shared_ptr<FakeAdMob> o, std::shared_ptr<FakeAd> a) : Client{std::move(o), std::move(a)} {}
    void LoadAd(const Ads::AdRequest&) override {
      ++ad->loads;
      Note("LoadAd");
    }
    void Show() override {
      ++ad->shows;
      ad->visible = true;
      Note("ShowBannerView");
    }
    void Hide() override {
      ++ad->hides;
      ad->visible = false;
      Note("HideBannerView");
    }
    void Destroy() override {
      ++ad->destroys;
      ad->visible = false;
      ad->destroyed = true;
      Note("DestroyBannerView");
    }
  };

  struct Interstitial : Ads::IInterstitialClient, Client {
    Interstitial(std::shared_ptr<FakeAdMob> o, std::shared_ptr<FakeAd> a) : Client{std::move(o), std::move(a)} {}
    void LoadAd(const Ads::AdRequest&) override {
      ++ad->loads;
      Note("LoadAd");
    }
    bool IsLoaded() override {
      Note("IsLoaded");
      return ad->loaded;
    }
    void Show() override {
      ++ad->shows;
      Note("ShowInterstitial");
    }
    void Destroy() override {
      ++ad->destroys;
      ad->destroyed = true;
      Note("DestroyInterstitial");
    }
  };

  struct RewardedVideo : Ads::IRewardBasedVideoAdClient, Client {
    RewardedVideo(std::shared_ptr<FakeAdMob> o, std::shared_ptr<FakeAd> a) : Client{std::move(o), std::move(a)} {}
    void LoadAd(const Ads::AdRequest&, const std::string& adUnitId) override {
      ++ad->loads;
      ad->adUnitId = adUnitId;
      Note("LoadAd");
    }
    bool IsLoaded() override {
      Note("IsLoaded");
      return ad->loaded;
    }
    void Show() override {
      ++ad->shows;
      Note("ShowRewardBasedVideoAd");
    }
  };
};

}  // namespace Fakes
