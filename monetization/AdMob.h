#pragma once
// The AdMob provider: a top and a bottom banner, a full-screen interstitial
// and the rewarded video, served through the AdMob SDK (platform/ads) and
// offered behind the monetization facade.
//
//   ScriptableSingleton<AdMob>::Init();     // AdMobInitiator does this once
//   Monetization::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
//   Monetization::ShowRewardVideo([] { grant(); }, {}, {});
//
// The settings asset "AdMob" carries the four ad-unit ids, the two banner
// sizes and the three show-on-loaded flags. Start-up creates and loads every
// ad, then subscribes Show, Hide and OnRewardVideoShowing to the facade and
// adds a rewarded-video-loaded predicate to its onRewardVideoValidate.
// Banners and the interstitial are replaced when their closed event comes;
// the rewarded video (one shared SDK object) is loaded again.
//
// Diagnostic lines are written only while Monetization's showVeskLog is set
// (read at each line); "Init admob" and the start-up error line always are.
// The SDK objects are created through the installed client factory
// (Ads::MobileAds::SetClientFactory); the default is the substitute client.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singletons.h"
#include "monetization/AdTypes.h"
#include "monetization/Monetization.h"
#include "platform/ads/AdMobSdk.h"

namespace Vesk {

// The SDK event subscriptions of one ad, to take them back.
struct AdSubscriptions {
  Ads::Event<>::Token loaded = 0;
  Ads::Event<>::Token closed = 0;
};

class AdMob : public ScriptableSingleton<AdMob> {
public:
  static void Reflect(Engine::TypeBuilder<AdMob>& t);

  static constexpr int adUnitIdLength = 38;

  AdSize bannerTopSize = AdSize::SMART_BANNER;
  AdSize bannerBottomSize = AdSize::SMART_BANNER;
  std::string bannerTop;
  std::string bannerBottom;
  std::string interstitial;
  std::string rewardVideo;
  bool showBannerTopOnLoaded = false;
  bool showBannerBottomOnLoaded = false;
  bool showInstertitialOnLoaded = false;  // one time: cleared when used

  static inline std::shared_ptr<Ads::InterstitialAd> interstitialAd;
  static inline std::shared_ptr<Ads::RewardBasedVideoAd> rewardVideoAds;

  // True when the id is non-empty, contains "ca-app-pub-" and is exactly
  // adUnitIdLength characters long.
  static bool Validate(const std::string& id);

  void OnInitialized() override;

  // Subscribed to the facade's onShowingAds and onHidingAds: each element in
  // turn (a type listed twice is handled twice).
  static void Show(const std::vector<AdType>& types);
  static void Hide(const std::vector<AdType>& types);
  // Subscribed to the facade's onRewardVideoShowing. Keeps the callbacks,
  // asks the rewarded video to show, and always accepts (true).
  static bool OnRewardVideoShowing(const AdCallback& onComplete, const AdCallback& onSkipped,
                                   const AdCallback& onCancelled);
  // The facade's rewarded-video predicate: the video exists and is loaded.
  static bool IsRewardVideoLoaded();

  // Values outside the enumeration give the smart banner.
  static Ads::AdSize GetAdSize(AdSize size);
  // The ad-unit id of the banner at that position.
  static std::string GetBanner(Ads::AdPosition position);

private:
  using BannerSlot = std::shared_ptr<Ads::BannerView>;

  static void OnAdInitialize();
  static void CreateBanner(BannerSlot& slot, const std::string& id, Ads::AdPosition position, AdSize size);
  static void CreateInterstitial();
  static void CreateVideoReward();
  static void ShowBanner(BannerSlot& slot);
  static void HideBanner(BannerSlot& slot);
  static std::string SlotName(const BannerSlot& slot);
  // The loaded and closed events of either banner: hidden once loaded
  // unless its show-on-loaded flag is set; replaced when closed.
  static void OnBannerLoaded(BannerSlot& slot, const char* loadedLine, bool AdMob::*showOnLoaded);
  static void ReplaceBanner(BannerSlot& slot, AdSubscriptions& events, Ads::AdPosition position, AdSize AdMob::*size);

  static void BANNER_TOP_OnAdLoaded();
  static void BANNER_BOTTOM_OnAdLoaded();
  static void BANNER_TOP_OnAdClosed();
  static void BANNER_BOTTOM_OnAdClosed();
  static void INTERSTITIAL_OnAdLoaded();
  static void INTERSTITIAL_OnAdClosed();
  static void RewardVideoAds_OnAdLoaded();
  static void RewardVideoAds_OnAdRewarded(const Ads::Reward& reward);
  static void REWARD_VIDEO_OnAdClosed();

  static inline AdCallback OnVideoRewarded;
  static inline AdCallback OnVideoSkipped;    // kept, never called
  static inline AdCallback OnVideoCancelled;  // kept, never called
  // Set once, when the statics below are forgotten by a process reset
  // (platform/base/ProcessStatics.h).
  static const bool forgettable_;

  static inline BannerSlot bannerTopAd;
  static inline BannerSlot bannerBottomAd;
  static inline AdSubscriptions bannerTopEvents;
  static inline AdSubscriptions bannerBottomEvents;
  static inline AdSubscriptions interstitialEvents;
};

}  // namespace Vesk
