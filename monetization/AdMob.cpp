/*
 * Connects the game's general advertising requests to AdMob's banners, interstitial and rewarded
 * video. Loading the settings asset triggers OnInitialized, which creates the ads and subscribes
 * the static methods to Monetization's events. From then on requests arrive through Show, Hide and
 * OnRewardVideoShowing, while the SDK reports back through guarded handlers. A closed ad leads to
 * a fresh load, so the next one can be ready. Ads, subscription tokens and callbacks are static
 * and shared by all these methods, and the tokens must always belong to the ad currently in the
 * slot.
 */
#include "monetization/AdMob.h"

#include <cstdio>

#include "framework/ZuBool.h"
#include "framework/ZuString.h"
#include "platform/base/Catch.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"

namespace Vesk {
namespace {

// The diagnostic switch, read afresh at each line. Without the settings
// asset nothing is written.
bool Logging() {
  Monetization* settings = Monetization::instance();
  return settings && settings->showVeskLog;
}

void Info(const std::string& text) {
  if (Logging()) Engine::Log::Info(text);
}

void Warning(const std::string& text) {
  if (Logging()) Engine::Log::Warning(text);
}

Ads::AdRequest NewRequest() { return Ads::AdRequest::Builder().Build(); }

// Takes back the subscriptions of a banner or the interstitial.
template <class Ad>
void Unsubscribe(Ad& ad, const AdSubscriptions& events) {
  ad.OnAdClosed.Unsubscribe(events.closed);
  ad.OnAdLoaded.Unsubscribe(events.loaded);
}

// A double in the general format with up to 15 significant digits
// (10 -> "10", 2.5 -> "2.5", 1e20 -> "1E+20").
std::string General(double value) {
  char buffer[64];
  // At 15 digits a sum such as 0.1 + 0.2 prints as "0.3". The longest result has about 22
  // characters, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

// An SDK event handler that cannot unwind into the SDK: a failure (for
// example while re-creating an ad) is logged as an error.
template <class... Args>
std::function<void(Args...)> Guarded(void (*handler)(Args...), const char* name) {
  // The pointer and the name are captured by value because the handler outlives this call. The
  // name is not copied as text, so it must be a string that lasts, such as a literal.
  return [handler, name](Args... args) {
    if (Engine::Status s = Engine::Catch([&] { handler(args...); }); !s)
      Engine::Log::Error(Engine::Explain(std::string("AdMob.") + name + " failed", s.error()));
  };
}

}  // namespace

// Clearing rewardVideoAds matters beyond freeing it: CreateVideoReward takes a null pointer as the
// sign that its handlers still have to be subscribed.
const bool AdMob::forgettable_ = Engine::ProcessStatics::OnReset([] {
  interstitialAd.reset();
  rewardVideoAds.reset();
  OnVideoRewarded = nullptr;
  OnVideoSkipped = nullptr;
  OnVideoCancelled = nullptr;
  bannerTopAd.reset();
  bannerBottomAd.reset();
  bannerTopEvents = {};
  bannerBottomEvents = {};
  interstitialEvents = {};
});

void AdMob::Reflect(Engine::TypeBuilder<AdMob>& t) {
  t.Field("bannerTopSize", &AdMob::bannerTopSize);
  t.Field("bannerBottomSize", &AdMob::bannerBottomSize);
  t.Field("bannerTop", &AdMob::bannerTop);
  t.Field("bannerBottom", &AdMob::bannerBottom);
  t.Field("interstitial", &AdMob::interstitial);
  t.Field("rewardVideo", &AdMob::rewardVideo);
  t.Field("showBannerTopOnLoaded", &AdMob::showBannerTopOnLoaded);
  t.Field("showBannerBottomOnLoaded", &AdMob::showBannerBottomOnLoaded);
  t.Field("showInstertitialOnLoaded", &AdMob::showInstertitialOnLoaded);
}

bool AdMob::Validate(const std::string& id) {
  // This checks form only: the id must contain the publisher marker and have exactly the expected
  // length.
  return !id.empty() && id.find("ca-app-pub-") != std::string::npos &&
         id.size() == static_cast<std::size_t>(adUnitIdLength);
}

void AdMob::OnInitialized() {
  ScriptableSingleton<AdMob>::OnInitialized();
  OnAdInitialize();
}

void AdMob::OnAdInitialize() {
  Engine::Log::Info("Init admob");
  if (Monetization* settings = Monetization::instance())
    Ads::DummyAdMobClientFactory::showDummyClient = settings->showDummyClient;

  // The four creations share one guard, so a failure skips those after it. If the bottom banner
  // fails, the top one stays, but the interstitial and the video are not requested. The
  // subscriptions below are made either way, which is why the methods they reach check for missing
  // ads.
  Engine::Status created = Engine::Catch([] {
    AdMob* self = instance();  // loaded: this runs from its OnInitialized
    CreateBanner(bannerTopAd, self->bannerTop, Ads::AdPosition::Top, self->bannerTopSize);
    CreateBanner(bannerBottomAd, self->bannerBottom, Ads::AdPosition::Bottom, self->bannerBottomSize);
    CreateInterstitial();
    CreateVideoReward();
  });
  if (!created) Engine::Log::Info("[AdMob] Some error occured: " + created.error().message);

  Monetization::onRewardVideoShowing.Subscribe(&AdMob::OnRewardVideoShowing, "AdMob");
  Monetization::onShowingAds.Subscribe(&AdMob::Show, "AdMob");
  Monetization::onHidingAds.Subscribe(&AdMob::Hide, "AdMob");
  Monetization::onRewardVideoValidate.Subscribe(&AdMob::IsRewardVideoLoaded, "AdMob");
}

void AdMob::CreateBanner(BannerSlot& slot, const std::string& id, Ads::AdPosition position, AdSize size) {
  Ads::AdRequest request = NewRequest();
  slot = Ads::BannerView::Create(id, GetAdSize(size), position);
  bool top = position == Ads::AdPosition::Top;
  // The position selects both the handlers and the token record, and any position other than Top
  // counts as the bottom banner. The record is overwritten here, so a previous banner must be
  // unsubscribed beforehand.
  AdSubscriptions& events = top ? bannerTopEvents : bannerBottomEvents;
  events.closed = slot->OnAdClosed.Subscribe(top ? Guarded(BANNER_TOP_OnAdClosed, "BANNER_TOP_OnAdClosed")
                                                 : Guarded(BANNER_BOTTOM_OnAdClosed, "BANNER_BOTTOM_OnAdClosed"));
  events.loaded = slot->OnAdLoaded.Subscribe(top ? Guarded(BANNER_TOP_OnAdLoaded, "BANNER_TOP_OnAdLoaded")
                                                 : Guarded(BANNER_BOTTOM_OnAdLoaded, "BANNER_BOTTOM_OnAdLoaded"));
  // Loading starts after both subscriptions, so an early loaded event cannot be missed.
  slot->LoadAd(request);
  Info(ZuString::color("Request BANNER", Engine::Color::red()));
}

Ads::AdSize AdMob::GetAdSize(AdSize size) {
  switch (size) {
    case AdSize::BANNER: return Ads::AdSize::Banner;
    case AdSize::SMART_BANNER: return Ads::AdSize::SmartBanner;
    case AdSize::IAB_BANNER: return Ads::AdSize::IABBanner;
    case AdSize::LEADERBOARD: return Ads::AdSize::Leaderboard;
    case AdSize::MEDIUM_RECTANGLE: return Ads::AdSize::MediumRectangle;
  }
  // Reached only by a value outside the enumeration, for instance a bad number in the settings
  // data.
  return Ads::AdSize::SmartBanner;
}

std::string AdMob::GetBanner(Ads::AdPosition position) {
  AdMob* self = instance();
  if (!self) return {};
  return position == Ads::AdPosition::Top ? self->bannerTop : self->bannerBottom;
}

void AdMob::CreateInterstitial() {
  // The old ad is destroyed before the pointer is replaced, because afterwards nothing here could
  // reach it.
  if (interstitialAd) interstitialAd->Destroy();
  Ads::AdRequest request = NewRequest();
  AdMob* self = instance();
  // Without the settings asset the request goes out with an empty id rather than dereferencing
  // null.
  interstitialAd = Ads::InterstitialAd::Create(self ? self->interstitial : std::string());
  interstitialEvents.closed =
      interstitialAd->OnAdClosed.Subscribe(Guarded(INTERSTITIAL_OnAdClosed, "INTERSTITIAL_OnAdClosed"));
  interstitialEvents.loaded =
      interstitialAd->OnAdLoaded.Subscribe(Guarded(INTERSTITIAL_OnAdLoaded, "INTERSTITIAL_OnAdLoaded"));
  interstitialAd->LoadAd(request);
  Info(ZuString::color("Request INTERSTITIAL!", Engine::Color::red()));
}

void AdMob::CreateVideoReward() {
  // This must be read before the assignment below, which makes the pointer non-null. The video ad
  // is one shared instance, so subscribing on every reload would stack handlers: after one reload
  // a single viewing would run the reward callback twice.
  bool alreadySet = !ZuBool::nullPtr(rewardVideoAds);
  Ads::AdRequest request = NewRequest();
  rewardVideoAds = Ads::RewardBasedVideoAd::Instance();
  if (alreadySet) {
    Info("No need subscribe new event for Reward Video Ads");
  } else {
    rewardVideoAds->OnAdClosed.Subscribe(Guarded(REWARD_VIDEO_OnAdClosed, "REWARD_VIDEO_OnAdClosed"));
    rewardVideoAds->OnAdRewarded.Subscribe(Guarded(RewardVideoAds_OnAdRewarded, "RewardVideoAds_OnAdRewarded"));
    rewardVideoAds->OnAdLoaded.Subscribe(Guarded(RewardVideoAds_OnAdLoaded, "RewardVideoAds_OnAdLoaded"));
  }
  AdMob* self = instance();
  rewardVideoAds->LoadAd(request, self ? self->rewardVideo : std::string());
  Info(ZuString::color("Request VIDEO REWARD!", Engine::Color::red()));
}

void AdMob::Show(const std::vector<AdType>& types) {
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP: ShowBanner(bannerTopAd); break;
      case AdType::BANNER_BOTTOM: ShowBanner(bannerBottomAd); break;
      case AdType::INTERSTITIAL:
        // An interstitial that is not ready is logged and passed over; the request is not
        // remembered for later.
        if (interstitialAd && interstitialAd->IsLoaded()) {
          interstitialAd->Show();
          Info(ZuString::color("SHOW INTERSTITIAL", "FF0000"));
        } else {
          Info("INTERSTITIAL wasn't loaded." + (interstitialAd ? interstitialAd->ToString() : std::string()));
        }
        break;
    }
  }
}

void AdMob::Hide(const std::vector<AdType>& types) {
  for (AdType type : types) {
    switch (type) {
      case AdType::BANNER_TOP: HideBanner(bannerTopAd); break;
      case AdType::BANNER_BOTTOM: HideBanner(bannerBottomAd); break;
      case AdType::INTERSTITIAL: Warning("Can't hide INTERSTITIAL"); break;
    }
  }
}

// Callers rule out an empty slot first, since an empty bottom slot would compare equal to an empty
// top one.
std::string AdMob::SlotName(const BannerSlot& slot) { return slot == bannerTopAd ? "TOP" : "BOTTOM"; }

void AdMob::ShowBanner(BannerSlot& slot) {
  if (ZuBool::nullPtr(slot)) {
    Warning("BANNER wasn't loaded!\n Show failed.");
    return;
  }
  slot->Show();
  Info(ZuString::color(ZuString::format("SHOW BANNER_{0}", SlotName(slot)), "FF0000"));
}

void AdMob::HideBanner(BannerSlot& slot) {
  if (ZuBool::nullPtr(slot)) {
    Warning("BANNER wasn't loaded!\n Hide failed.");
    return;
  }
  slot->Hide();
  Info(ZuString::color(ZuString::format("HIDE BANNER_{0}", SlotName(slot)), "FF0000"));
}

bool AdMob::OnRewardVideoShowing(const AdCallback& onComplete, const AdCallback& onSkipped,
                                 const AdCallback& onCancelled) {
  // The callbacks are stored before Show, so they are in place for any event it raises. They
  // replace those of the previous request.
  OnVideoRewarded = onComplete;
  OnVideoSkipped = onSkipped;
  OnVideoCancelled = onCancelled;
  if (rewardVideoAds) rewardVideoAds->Show();
  return true;
}

bool AdMob::IsRewardVideoLoaded() { return rewardVideoAds && rewardVideoAds->IsLoaded(); }

void AdMob::OnBannerLoaded(BannerSlot& slot, const char* loadedLine, bool AdMob::*showOnLoaded) {
  if (ZuBool::nullPtr(slot)) return;
  Info(loadedLine);
  AdMob* self = instance();
  // A loaded banner stays visible only if its flag is set; without the settings asset it is hidden
  // too. The member pointer lets both banners share this code.
  if (!(self && self->*showOnLoaded)) slot->Hide();
}

void AdMob::ReplaceBanner(BannerSlot& slot, AdSubscriptions& events, Ads::AdPosition position, AdSize AdMob::*size) {
  if (!ZuBool::nullPtr(slot)) {
    // Unsubscribing comes first because it needs the old ad and its tokens, and CreateBanner
    // overwrites both. The events passed in must be those of the given position, since
    // CreateBanner picks its record by position.
    Unsubscribe(*slot, events);
    slot->Destroy();
  }
  AdMob* self = instance();
  CreateBanner(slot, GetBanner(position), position, self ? self->*size : AdSize::SMART_BANNER);
}

void AdMob::BANNER_TOP_OnAdLoaded() {
  OnBannerLoaded(bannerTopAd, "BANNER_TOP was loaded", &AdMob::showBannerTopOnLoaded);
}

void AdMob::BANNER_BOTTOM_OnAdLoaded() {
  OnBannerLoaded(bannerBottomAd, "BANNER_BOTTOM was loaded", &AdMob::showBannerBottomOnLoaded);
}

void AdMob::BANNER_TOP_OnAdClosed() {
  ReplaceBanner(bannerTopAd, bannerTopEvents, Ads::AdPosition::Top, &AdMob::bannerTopSize);
}

void AdMob::BANNER_BOTTOM_OnAdClosed() {
  ReplaceBanner(bannerBottomAd, bannerBottomEvents, Ads::AdPosition::Bottom, &AdMob::bannerBottomSize);
}

void AdMob::INTERSTITIAL_OnAdLoaded() {
  if (ZuBool::nullPtr(interstitialAd) || !interstitialAd->IsLoaded()) return;
  AdMob* self = instance();
  if (self && self->showInstertitialOnLoaded) {
    interstitialAd->Show();
    // The automatic showing happens once. Were the flag left set, closing an interstitial would
    // load the next, which would show itself at once, and so on without end.
    self->showInstertitialOnLoaded = false;
  }
  Info("INTERTSTITIAL was loaded");
}

void AdMob::INTERSTITIAL_OnAdClosed() {
  // The tokens are used up here before CreateInterstitial destroys the closed ad and fills the
  // record anew.
  if (!ZuBool::nullPtr(interstitialAd)) Unsubscribe(*interstitialAd, interstitialEvents);
  CreateInterstitial();
}

void AdMob::RewardVideoAds_OnAdLoaded() { Info("Reward video ads LOADED!"); }

void AdMob::RewardVideoAds_OnAdRewarded(const Ads::Reward& reward) {
  Info("Reward user: " + General(reward.amount));
  // The callback stays stored after it runs, until another showing request or a process reset
  // replaces it.
  if (!OnVideoRewarded) return;
  // The callback is the requester's code: its failure must not unwind
  // through the SDK's event.
  if (Engine::Status s = Engine::Catch([] { OnVideoRewarded(); }); !s)
    Engine::Log::Error(Engine::Explain("AdMob: the rewarded video's completion callback failed", s.error()));
}

// The ad pointer is already set at this point, so this only requests the next video and keeps the
// existing subscriptions.
void AdMob::REWARD_VIDEO_OnAdClosed() { CreateVideoReward(); }

}  // namespace Vesk
