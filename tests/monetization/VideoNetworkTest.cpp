// Tests of the video network's paths: the restart ad trigger, the banner's
// polling, and the inert provider behind the facade, together with the
// AdMob provider in both orders of start-up.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "MonetizationTestSupport.h"
#include "monetization/AdClients.h"
#include "monetization/AdMob.h"
#include "monetization/BannerAds.h"
#include "monetization/FAdsK.h"
#include "monetization/Monetization.h"
#include "monetization/VideoAds.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "support/FakeAdMob.h"
#include "support/FakeVideoAds.h"

using Vesk::AdCallback;
using Vesk::Monetization;
using namespace MonetizationTest;

namespace {

// ---------------------------------------------------------------- FAdsK

TEST(FAdsKShowAds, PrefersTheRewardedVideoThenThePlainOneAndLogsNothing) {
  // The result is true only when the rewarded video is shown. With rewardedReady false and
  // videoReady true, "video" appears in shown but ShowAds still returns false, so the return value
  // alone can't tell a plain video from nothing at all. That is why each case carries both
  // expectations.
  struct Case {
    bool rewardedReady;
    bool videoReady;
    bool result;
    Lines shown;
  };
  for (const Case& c : {Case{true, true, true, {"rewardedVideo"}}, Case{true, false, true, {"rewardedVideo"}},
                        Case{false, true, false, {"video"}}, Case{false, false, false, {}}}) {
    // Installed anew for each case, because the shown list is compared whole and must not carry
    // entries over from the case before.
    auto fake = Fakes::FakeVideoAds::Install();
    fake->SetReady("rewardedVideo", c.rewardedReady);
    fake->SetReady("video", c.videoReady);
    Engine::LogCapture log;
    EXPECT_EQ(FAdsK::ShowAds(), c.result);
    EXPECT_EQ(fake->shown, c.shown);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(fake->initializeCount, 0) << "the trigger relies on BannerAds for initialization";
  }
}

TEST(FAdsKShowAds, FindsNothingWithTheSubstituteClient) {
  Ads::VideoAdvertisement::SetClient(nullptr);
  EXPECT_FALSE(FAdsK::ShowAds());
}

TEST(FAdsKShowAds, ShowsTestAdvertisementsOnceTheTestClientHasThem) {
  auto ads = Vesk::UseTestVideoAds(1.0);
  Ads::VideoAdvertisement::Initialize("1234567", true);
  EXPECT_FALSE(FAdsK::ShowAds()) << "nothing ready straight after initialization";
  // 61 steps of 1/60 s add up to about 1.017 s, just past the 1.0 given to UseTestVideoAds.
  // Exactly 60 float steps could end a rounding error short of it.
  for (int i = 0; i < 61; ++i) Engine::Runtime::Step(1 / 60.f);
  EXPECT_TRUE(FAdsK::ShowAds());
  EXPECT_TRUE(ads->IsShowing());
  EXPECT_EQ(ads->CurrentPlacement(), "rewardedVideo");
}

// ---------------------------------------------------------------- BannerAds

BannerAds* MakeBanner(const std::string& placement = "banner") {
  // The fields are filled in after AddComponent and before the caller's first Runtime::Step. The
  // polling test expects "Initialize 1234567 true", so the component has to read them later than
  // its own creation. The two game ids differ so that a test can tell which platform's id was
  // used.
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create("BannerAds");
  BannerAds* banner = o->AddComponent<BannerAds>();
  banner->gameIDAndroid = "1234567";
  banner->gameIDiOS = "7654321";
  banner->testMode = true;
  banner->bannerPlacement = placement;
  return banner;
}

TEST(BannerAdsPolling, ShowsTheBannerOnceItIsReadyAboutHalfASecondPerAttempt) {
  auto fake = Fakes::FakeVideoAds::Install();
  // Three refusals, then ready: the fourth question succeeds, which gives the four IsReady calls
  // and three "Banner not ready." lines expected below.
  fake->SetReadyAfter("banner", 3);
  Engine::LogCapture log;
  MakeBanner("bottom-strip");
  // A negative value means not seen yet. Each time is taken once, after the first frame in which
  // the fake has recorded the event.
  float startedAt = -1, shownAt = -1;
  for (int frame = 0; frame < 180; ++frame) {
    Engine::Runtime::Step(1 / 60.f);
    if (startedAt < 0 && fake->initializeCount > 0) startedAt = Engine::Time::time;
    if (shownAt < 0 && !fake->bannersShown.empty()) shownAt = Engine::Time::time;
  }
  EXPECT_EQ(log.Texts(), (Lines{"Banner not ready.", "Banner not ready.", "Banner not ready.", "Show banner"}));
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Info).size(), 4u);
  EXPECT_EQ(fake->calls, (Lines{"Initialize 1234567 true", "IsReady banner", "IsReady banner", "IsReady banner",
                                "IsReady banner", "ShowBanner bottom-strip"}))
      << "readiness is asked for \"banner\", the show uses the field";
  // 3 waits of 0.5 s make 1.5 s. The tolerance is 0.025 s, one and a half frames, since both times
  // are only sampled at frame ends. The 180 frames cover 3 s, so the show falls well inside the
  // loop.
  EXPECT_NEAR(shownAt - startedAt, 1.5f, 1.5f / 60) << "three half-second waits";
}

TEST(BannerAdsPolling, KeepsPollingWhileNeverReadyAndStopsWithItsObject) {
  auto fake = Fakes::FakeVideoAds::Install();
  BannerAds* banner = MakeBanner();
  Engine::LogCapture log;
  // Attempts half a second apart, at about 0, 0.5 and so on up to 4.5 s, make ten within the 5 s.
  for (int frame = 0; frame < 300; ++frame) Engine::Runtime::Step(1 / 60.f);  // 5 s
  EXPECT_EQ(log.Count("Banner not ready."), 10);
  EXPECT_EQ(fake->Count("IsReady banner"), 10);
  Engine::SceneObject::Destroy(banner->sceneObject());
  // One frame passes for the destruction to take effect before the log is cleared. The 2 s that
  // follow would hold about four more attempts if the polling had outlived its object.
  Engine::Runtime::Step(1 / 60.f);
  log.Clear();
  for (int frame = 0; frame < 120; ++frame) Engine::Runtime::Step(1 / 60.f);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_TRUE(fake->bannersShown.empty());
}

TEST(BannerAdsPolling, ALaterCopyDestroysItselfAndInitializesNothing) {
  auto fake = Fakes::FakeVideoAds::Install();
  fake->SetReady("banner", true);
  BannerAds* first = MakeBanner();
  Engine::Runtime::Step(1 / 60.f);
  BannerAds* second = MakeBanner();
  // This reference is taken while the second copy still exists, so that its end can be observed
  // through Exists(). The raw pointer must not be used after the loop.
  Engine::Ref<Engine::SceneObject> secondObject(second->sceneObject());
  for (int frame = 0; frame < 60; ++frame) Engine::Runtime::Step(1 / 60.f);
  EXPECT_EQ(BannerAds::instance.Get(), first);
  EXPECT_FALSE(secondObject.Exists());
  EXPECT_EQ(fake->initializeCount, 1);
  EXPECT_EQ(fake->bannersShown, (Lines{"banner"}));
  EXPECT_EQ(first->gameID(), "1234567");
}

// ---------------------------------------------------------------- VideoAds

TEST(VideoAdsProvider, StartUpRegistersInertHooksAndReplacesTheValidators) {
  UseFixtureAssets();
  auto fake = Fakes::FakeVideoAds::Install();
  bool earlierAsked = false;
  // Both earlier predicates answer true and leave a mark when asked, so one that survived start-up
  // would show in the list counts and, once called, in earlierAsked.
  Monetization::onVideoValidate.Subscribe([&] {
    earlierAsked = true;
    return true;
  });
  Monetization::onRewardVideoValidate.Subscribe([&] {
    earlierAsked = true;
    return true;
  });
  Engine::LogCapture log;
  Vesk::ScriptableSingleton<VideoAds>::Init();
  EXPECT_EQ(log.Texts(), (Lines{Blue("VideoAds Initialized"), Blue("Video network ads initialized")}));
  EXPECT_EQ(Monetization::onVideoShowing.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 1u);
  EXPECT_EQ(Monetization::onVideoValidate.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoValidate.Count(), 1u);
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable());
  EXPECT_FALSE(earlierAsked) << "the earlier predicates were discarded";

  log.Clear();
  Monetization::ShowVideo();
  EXPECT_TRUE(log.Texts().empty());
  int callbacks = 0;
  // One counter serves all three callbacks, so a call to whichever of them breaks the expected 0.
  AdCallback count = [&] { ++callbacks; };
  Monetization::ShowRewardVideo(count, count, count);
  EXPECT_EQ(log.Texts(), (Lines{"Video not found"}));
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(fake->calls.empty()) << "the facade never reaches the network";

  EXPECT_EQ(VideoAds::instance()->networkIdAndroid, "1234567");
  EXPECT_EQ(VideoAds::instance()->networkIdIos, "7654321");
}

// ---------------------------------------------------------------- both providers

// The rewarded request reaches AdMob in both orders of start-up; the
// availability list is decided by whichever provider started last.
struct StartOrder {
  bool videoNetworkFirst;
  // The expected answer of isRewardVideoAvaiable after AdMob's rewarded video has reported that it
  // is loaded.
  bool availableWhenLoaded;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StartOrder. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const StartOrder& order, std::ostream* os) {
  *os << (order.videoNetworkFirst ? "video network first" : "AdMob first");
}

class BothProviders : public ::testing::TestWithParam<StartOrder> {};

TEST_P(BothProviders, RewardedRequestStopsAtAdMob) {
  const StartOrder& c = GetParam();
  UseFixtureAssets();
  auto fake = Fakes::FakeAdMob::Install();
  if (c.videoNetworkFirst) {
    Vesk::ScriptableSingleton<VideoAds>::Init();
    Vesk::ScriptableSingleton<Vesk::AdMob>::Init();
  } else {
    Vesk::ScriptableSingleton<Vesk::AdMob>::Init();
    Vesk::ScriptableSingleton<VideoAds>::Init();
  }
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 2u);
  // VideoAds replaces the validator list while AdMob adds to it. Video network first: its one
  // predicate, then AdMob's, makes 2. AdMob first: its predicate is discarded, leaving 1. The
  // showing list is only added to, hence 2 in both orders.
  EXPECT_EQ(Monetization::onRewardVideoValidate.Count(), c.videoNetworkFirst ? 2u : 1u);
  fake->rewardedVideo->RaiseLoaded();
  // One predicate answering true is enough. When AdMob started first, only the video network's
  // negative answer is left, so nothing is reported available although AdMob has a video loaded.
  EXPECT_EQ(Monetization::isRewardVideoAvaiable(), c.availableWhenLoaded);

  Engine::LogCapture log;
  int completed = 0;
  // The request is made without regard to the availability just checked, so in the AdMob-first
  // order it still shows a video that was reported unavailable.
  Monetization::ShowRewardVideo([&] { ++completed; }, {}, {});
  fake->rewardedVideo->RaiseRewarded(1);
  EXPECT_EQ(log.Count("Show video reward, AdMob"), 1);
  EXPECT_FALSE(log.Contains("Video not found"));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(fake->rewardedVideo->shows, 1);
}

// The second value follows from the first, so only two of the four combinations can occur.
INSTANTIATE_TEST_SUITE_P(StartOrders, BothProviders,
                         ::testing::Values(StartOrder{true, true}, StartOrder{false, false}),
                         [](const ::testing::TestParamInfo<StartOrder>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the texts of PrintTo, which contain spaces, can't be reused
                           // here.
                           return std::string(info.param.videoNetworkFirst ? "VideoNetworkFirst" : "AdMobFirst");
                         });

}  // namespace
