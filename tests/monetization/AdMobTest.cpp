// Tests of the AdMob provider against the fake AdMob client: start-up with
// and without diagnostic lines, a failure during start-up, the banners'
// and interstitial's life cycles, showing and hiding, the rewarded video,
// and the id and size helpers.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MonetizationTestSupport.h"
#include "monetization/AdMob.h"
#include "monetization/Monetization.h"
#include "support/FakeAdMob.h"

using Ads::AdPosition;
using Vesk::AdCallback;
using Vesk::AdMob;
using Vesk::AdType;
using Vesk::Monetization;
using namespace MonetizationTest;

namespace {

// Tests on this fixture share one flow: SetUp points the provider at the fixture assets and a
// recording fake client, the test adjusts flags, subscribers or the client factory, and StartUp
// then creates the ads. After that the test raises ad events on the fake and compares its recorded
// calls and the captured log. StartUp is left to each test because what it creates and logs
// depends on what was set before it.
class AdMobProvider : public ::testing::Test {
protected:
  void SetUp() override {
    UseFixtureAssets();
    fake = Fakes::FakeAdMob::Install();
  }
  // Set this before StartUp when the request lines matter, since those are written while the ads
  // are being created.
  void SetLogging(bool on) { Monetization::instance()->showVeskLog = on; }
  void StartUp() { Vesk::ScriptableSingleton<AdMob>::Init(); }

  // Tests that install their own client factory must read that object instead, because this one
  // then receives no calls.
  std::shared_ptr<Fakes::FakeAdMob> fake;
};

// ---------------------------------------------------------------- helpers

TEST(AdMobValidate, NeedsThePrefixAndExactly38Characters) {
  struct Case {
    std::string id;
    bool valid;
  };
  const std::string prefix = "ca-app-pub-";
  // A valid id adds up as 11 characters of prefix, 16 digits, a slash and 10 digits, which is 38.
  // The second and third ids keep that length and only move the prefix. The last two also have 38
  // characters, so they fail on the prefix alone, and the upper-case one shows that the comparison
  // respects case.
  for (const Case& c : {Case{"ca-app-pub-1234567890123456/1234567890", true},
                        Case{"1234567890123456/1234567890ca-app-pub-", true},  // prefix anywhere
                        Case{"12345ca-app-pub-67890123456/1234567890", true},
                        Case{"ca-app-pub-1234567890123456/123456789", false},    // 37
                        Case{"ca-app-pub-1234567890123456/12345678901", false},  // 39
                        Case{"", false}, Case{"xx-app-pub-1234567890123456/1234567890", false},
                        Case{"CA-APP-PUB-1234567890123456/1234567890", false}}) {
    EXPECT_EQ(AdMob::Validate(c.id), c.valid) << '"' << c.id << "\" (" << c.id.size() << " characters)";
  }
  EXPECT_EQ(AdMob::adUnitIdLength, 38);
}

TEST(AdMobGetAdSize, MapsEachSizeAndFallsBackToTheSmartBanner) {
  using Vesk::AdSize;
  EXPECT_EQ(AdMob::GetAdSize(AdSize::BANNER), Ads::AdSize::Banner);
  EXPECT_EQ(AdMob::GetAdSize(AdSize::SMART_BANNER), Ads::AdSize::SmartBanner);
  EXPECT_EQ(AdMob::GetAdSize(AdSize::IAB_BANNER), Ads::AdSize::IABBanner);
  EXPECT_EQ(AdMob::GetAdSize(AdSize::LEADERBOARD), Ads::AdSize::Leaderboard);
  EXPECT_EQ(AdMob::GetAdSize(AdSize::MEDIUM_RECTANGLE), Ads::AdSize::MediumRectangle);
  // 5 and -1 lie just outside the range 0 (banner) to 4 (medium rectangle), so an out-of-range
  // number must still give a usable size.
  EXPECT_EQ(AdMob::GetAdSize(static_cast<AdSize>(5)), Ads::AdSize::SmartBanner);
  EXPECT_EQ(AdMob::GetAdSize(static_cast<AdSize>(-1)), Ads::AdSize::SmartBanner);
}

// ---------------------------------------------------------------- start-up

TEST_F(AdMobProvider, StartUpCreatesLoadsAndSubscribesWithDiagnosticLines) {
  Engine::LogCapture log;
  StartUp();
  // Both banners write the same request line, so the log cannot tell top from bottom; the fake's
  // calls below do that through the ids.
  EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob", Red("Request BANNER"), Red("Request BANNER"),
                                Red("Request INTERSTITIAL!"), Red("Request VIDEO REWARD!")}));
  // Each ad is loaded right after it is created and before the next one is created. The failure
  // test further down relies on this order: what precedes the interstitial exists, what follows it
  // does not.
  EXPECT_EQ(fake->calls, (Lines{"CreateBannerView " + kTopId, "LoadAd " + kTopId, "CreateBannerView " + kBottomId,
                                "LoadAd " + kBottomId, "CreateInterstitialAd " + kInterstitialId,
                                "LoadAd " + kInterstitialId, "CreateRewardBasedVideoAd", "LoadAd " + kRewardId}));
  // A fatal check, because the next lines index into the list.
  ASSERT_EQ(fake->banners.size(), 2u);
  EXPECT_EQ(fake->banners[0]->position, AdPosition::Top);
  EXPECT_EQ(fake->banners[0]->size, Ads::AdSize::Banner);  // bannerTopSize 0 in the fixture
  EXPECT_EQ(fake->banners[1]->position, AdPosition::Bottom);
  EXPECT_EQ(fake->banners[1]->size, Ads::AdSize::MediumRectangle);  // bannerBottomSize 4

  // These counts are exact, so a subscription made twice or left over would show here. The
  // provider serves the rewarded video only, hence the zeros for the plain video events.
  EXPECT_EQ(Monetization::onShowingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onHidingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoValidate.Count(), 1u);
  EXPECT_EQ(Monetization::onVideoShowing.Count(), 0u);
  EXPECT_EQ(Monetization::onVideoValidate.Count(), 0u);

  // A second Init does nothing.
  log.Clear();
  StartUp();
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(fake->banners.size(), 2u);
}

TEST_F(AdMobProvider, WithoutDiagnosticsStartUpWritesOnlyItsStartLine) {
  SetLogging(false);
  Engine::LogCapture log;
  StartUp();
  fake->LastBanner(AdPosition::Top)->RaiseLoaded();
  fake->LastInterstitial()->RaiseLoaded();
  fake->rewardedVideo->RaiseLoaded();
  // The interstitial has been loaded, so this takes the full showing path. Hiding an interstitial
  // normally writes a warning, so the next call checks that warnings are left out as well.
  Monetization::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
  Monetization::Hide({AdType::INTERSTITIAL});
  EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob"}));
  EXPECT_EQ(fake->Count("ShowBannerView " + kTopId), 1) << "the work is done, only the lines are left out";
}

TEST_F(AdMobProvider, ExistingRewardedVideoAddsToTheAvailabilityList) {
  bool earlierAsked = false;
  // Subscribed before start-up, so that the provider has to join an existing list rather than
  // replace it. This subscriber answers false, yet the facade reports true once the video is
  // loaded: a refusal from one subscriber does not veto the other, and the flag proves it was
  // still asked.
  Monetization::onRewardVideoValidate.Subscribe([&] {
    earlierAsked = true;
    return false;
  });
  StartUp();
  EXPECT_EQ(Monetization::onRewardVideoValidate.Count(), 2u);
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable()) << "nothing loaded yet";
  fake->rewardedVideo->RaiseLoaded();
  EXPECT_TRUE(Monetization::isRewardVideoAvaiable());
  EXPECT_TRUE(earlierAsked);
}

// A client factory whose interstitial cannot be created.
class BrokenInterstitialFactory : public Fakes::FakeAdMob {
public:
  // The interstitial is created after the two banners and before the rewarded video, so throwing
  // here splits start-up into a finished part and a skipped part.
  std::unique_ptr<Ads::IInterstitialClient> CreateInterstitialClient(const std::string&,
                                                                     Ads::AdClientEvents) override {
    throw std::runtime_error("interstitial service down");
  }
};

TEST_F(AdMobProvider, AFailureDuringStartUpIsCaughtOnceAndTheFacadeIsStillServed) {
  auto broken = std::make_shared<BrokenInterstitialFactory>();
  // Replaces the fake installed by SetUp. It has to happen before StartUp, which asks the factory
  // for its clients.
  Ads::MobileAds::SetClientFactory(broken);
  SetLogging(false);
  Engine::LogCapture log;
  EXPECT_NO_THROW(StartUp());
  // Diagnostic lines are off here, and the error line still appears: failures are reported
  // whatever the logging flag says.
  EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob",
                                "[AdMob] Some error occured: interstitial service down"}));
  EXPECT_EQ(broken->banners.size(), 2u) << "the steps before the failure stay done";
  EXPECT_EQ(broken->Count("CreateRewardBasedVideoAd"), 0) << "the steps after it are skipped";
  // The facade's subscriptions are in place even though the creation of ads stopped halfway, so
  // callers still reach the provider and get its answers.
  EXPECT_EQ(Monetization::onShowingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onHidingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 1u);

  // Without a rewarded video: not available, and a request still stops here.
  log.Clear();
  int completed = 0;
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable());
  // The request line is written with logging off, too. No ad can earn the reward, so the
  // completion callback stays uncalled, and the interstitial request after it ends without a line
  // or an exception.
  Monetization::ShowRewardVideo([&] { ++completed; }, {}, {});
  Monetization::Show({AdType::INTERSTITIAL});
  EXPECT_EQ(log.Texts(), (Lines{"Show video reward, AdMob"}));
  EXPECT_EQ(completed, 0);
}

// A client factory that can make two banners and no more.
class TwoBannersFactory : public Fakes::FakeAdMob {
public:
  std::unique_ptr<Ads::IBannerClient> CreateBannerClient(const std::string& id, const Ads::AdSize& size,
                                                         AdPosition position, Ads::AdClientEvents events) override {
    // The check runs before the base class adds a banner. Start-up makes numbers one and two, so
    // the first replacement is the call that throws.
    if (banners.size() == 2) throw std::runtime_error("no more banners");
    return FakeAdMob::CreateBannerClient(id, size, position, std::move(events));
  }
};

TEST_F(AdMobProvider, AFailureWhileReplacingABannerDoesNotUnwindThroughTheSdk) {
  auto factory = std::make_shared<TwoBannersFactory>();
  Ads::MobileAds::SetClientFactory(factory);
  StartUp();
  Engine::LogCapture log;
  // Raising the event runs the provider's handler inside the client's own call, as the SDK would.
  // An exception leaving the handler would pass through SDK code, so it has to end in the handler
  // as an error line naming the event.
  EXPECT_NO_THROW(factory->LastBanner(AdPosition::Top)->RaiseClosed());
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Error), (Lines{"AdMob.BANNER_TOP_OnAdClosed failed: no more banners"}));
  // The top banner is created first, so it is entry 0. It is destroyed before its replacement is
  // requested, and therefore stays destroyed when that request fails.
  EXPECT_EQ(factory->banners[0]->destroys, 1);
}

// ---------------------------------------------------------------- banners

TEST_F(AdMobProvider, LoadedBannersAreHiddenUnlessTheirFlagIsSet) {
  struct Case {
    bool topFlag;
    bool bottomFlag;
  };
  // One start-up per process: the loaded handlers read the flags each time.
  StartUp();
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Changing the flags after start-up works because the handlers read them when a banner loads,
    // not when they are subscribed.
    AdMob::instance()->showBannerTopOnLoaded = c.topFlag;
    AdMob::instance()->showBannerBottomOnLoaded = c.bottomFlag;
    Engine::LogCapture log;
    // Both banners are made visible first. Otherwise a banner that the handler hid would look the
    // same as one that had never been shown. The log is cleared next to drop the lines of this
    // call.
    Monetization::Show({AdType::BANNER_TOP, AdType::BANNER_BOTTOM});
    log.Clear();
    Fakes::FakeAd* top = fake->LastBanner(AdPosition::Top);
    Fakes::FakeAd* bottom = fake->LastBanner(AdPosition::Bottom);
    top->RaiseLoaded();
    bottom->RaiseLoaded();
    EXPECT_EQ(top->visible, c.topFlag);
    EXPECT_EQ(bottom->visible, c.bottomFlag);
    EXPECT_EQ(log.Texts(), (Lines{"BANNER_TOP was loaded", "BANNER_BOTTOM was loaded"}));
  }
}

TEST_F(AdMobProvider, ClosedBannerIsDestroyedAndReplacedByOneThatLoadsAgain) {
  StartUp();
  Fakes::FakeAd* oldTop = fake->LastBanner(AdPosition::Top);
  // Loading comes before showing, because the loaded handler hides a banner whose flag is clear
  // and would undo an earlier Show.
  oldTop->RaiseLoaded();
  Monetization::Show({AdType::BANNER_TOP});
  ASSERT_TRUE(oldTop->visible);
  fake->calls.clear();
  Engine::LogCapture log;
  oldTop->RaiseClosed();
  // The order matters: the old view is destroyed before a new one with the same id is created, and
  // the new one is loaded at once.
  EXPECT_EQ(fake->calls, (Lines{"DestroyBannerView " + kTopId, "CreateBannerView " + kTopId, "LoadAd " + kTopId}));
  EXPECT_EQ(log.Texts(), (Lines{Red("Request BANNER")}));
  EXPECT_EQ(oldTop->destroys, 1);
  Fakes::FakeAd* newTop = fake->LastBanner(AdPosition::Top);
  ASSERT_NE(newTop, oldTop);
  EXPECT_EQ(newTop->size, Ads::AdSize::Banner);

  // The old banner's events reach nobody any more.
  fake->calls.clear();
  // If the old banner were still subscribed, its closed event would destroy and create once more,
  // and its loaded event would hide the replacement. An empty call list rules out both.
  oldTop->RaiseLoaded();
  oldTop->RaiseClosed();
  EXPECT_TRUE(fake->calls.empty());

  // The replacement follows the same rule: hidden once loaded.
  newTop->RaiseLoaded();
  // The old banner was visible when it closed, but that state is not carried over; the caller has
  // to show the replacement again.
  EXPECT_EQ(fake->calls, (Lines{"HideBannerView " + kTopId}));
  Monetization::Show({AdType::BANNER_TOP});
  EXPECT_TRUE(newTop->visible);

  // The bottom banner is untouched, and is replaced the same way.
  Fakes::FakeAd* oldBottom = fake->LastBanner(AdPosition::Bottom);
  EXPECT_EQ(oldBottom->destroys, 0);
  oldBottom->RaiseClosed();
  EXPECT_EQ(oldBottom->destroys, 1);
  EXPECT_EQ(fake->LastBanner(AdPosition::Bottom)->size, Ads::AdSize::MediumRectangle);
  // Two banners from start-up and one replacement for each.
  EXPECT_EQ(fake->banners.size(), 4u);
}

TEST_F(AdMobProvider, ShowAndHideWalkTheTypesInOrder) {
  StartUp();
  // Without this the interstitial request would stop after asking whether it is loaded.
  fake->LastInterstitial()->RaiseLoaded();
  fake->calls.clear();
  Engine::LogCapture log;
  AdMob::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
  EXPECT_EQ(fake->calls, (Lines{"ShowBannerView " + kTopId, "IsLoaded " + kInterstitialId,
                                "ShowInterstitial " + kInterstitialId}));
  EXPECT_EQ(log.Texts(), (Lines{RedTag("SHOW BANNER_TOP"), RedTag("SHOW INTERSTITIAL")}));

  fake->calls.clear();
  log.Clear();
  // The list is walked entry by entry: the interstitial gives a warning and no client call, the
  // repeated banner is hidden twice because duplicates are not merged, and the unknown type 9 is
  // passed over without a line.
  AdMob::Hide({AdType::INTERSTITIAL, AdType::BANNER_BOTTOM, AdType::BANNER_BOTTOM, static_cast<AdType>(9)});
  EXPECT_EQ(fake->calls, (Lines{"HideBannerView " + kBottomId, "HideBannerView " + kBottomId}));
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Warning), (Lines{"Can't hide INTERSTITIAL"}));
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Info), (Lines{RedTag("HIDE BANNER_BOTTOM"), RedTag("HIDE BANNER_BOTTOM")}));

  fake->calls.clear();
  log.Clear();
  AdMob::Show({AdType::BANNER_BOTTOM, static_cast<AdType>(-3)});
  EXPECT_EQ(fake->calls, (Lines{"ShowBannerView " + kBottomId}));
  EXPECT_EQ(log.Texts(), (Lines{RedTag("SHOW BANNER_BOTTOM")}));
}

TEST_F(AdMobProvider, UnloadedInterstitialIsNotShown) {
  StartUp();
  Engine::LogCapture log;
  AdMob::Show({AdType::INTERSTITIAL});
  EXPECT_EQ(fake->Count("ShowInterstitial " + kInterstitialId), 0);
  // The line ends with the ad's own text form, which carries its id.
  EXPECT_EQ(log.Texts(), (Lines{"INTERSTITIAL wasn't loaded.InterstitialAd(" + kInterstitialId + ")"}));
}

TEST_F(AdMobProvider, BeforeStartUpNothingExistsAndOnlyWarningsAreWritten) {
  Engine::LogCapture log;
  AdMob::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
  AdMob::Hide({AdType::BANNER_BOTTOM});
  EXPECT_TRUE(fake->calls.empty());
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Warning),
            (Lines{"BANNER wasn't loaded!\n Show failed.", "BANNER wasn't loaded!\n Hide failed."}));
  // A missing interstitial is reported at info level, while missing banners are warnings, so the
  // two levels are compared separately.
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Info), (Lines{"INTERSTITIAL wasn't loaded."}));
  EXPECT_FALSE(AdMob::IsRewardVideoLoaded());
}

// ---------------------------------------------------------------- interstitial

TEST_F(AdMobProvider, ShowOnLoadedShowsTheFirstInterstitialOnlyAndClearsTheFlag) {
  // Set before start-up, so that it is in force when the first interstitial loads.
  AdMob::instance()->showInstertitialOnLoaded = true;
  StartUp();
  Fakes::FakeAd* first = fake->LastInterstitial();
  Engine::LogCapture log;
  first->RaiseLoaded();
  EXPECT_EQ(first->shows, 1);
  // The handler clears the flag as it shows the ad. This is what keeps the replacement, which
  // loads through the same kind of handler, from appearing by itself after the user closes the
  // first.
  EXPECT_FALSE(AdMob::instance()->showInstertitialOnLoaded);
  // There is no SHOW line, unlike with a request through Show.
  EXPECT_EQ(log.Texts(), (Lines{"INTERTSTITIAL was loaded"}));

  log.Clear();
  fake->calls.clear();
  first->RaiseClosed();
  EXPECT_EQ(first->destroys, 1) << "the old interstitial is destroyed once";
  EXPECT_EQ(fake->calls, (Lines{"DestroyInterstitial " + kInterstitialId, "CreateInterstitialAd " + kInterstitialId,
                                "LoadAd " + kInterstitialId}));
  EXPECT_EQ(log.Texts(), (Lines{Red("Request INTERSTITIAL!")}));
  Fakes::FakeAd* second = fake->LastInterstitial();
  ASSERT_NE(second, first);
  second->RaiseLoaded();
  EXPECT_EQ(second->shows, 0) << "the replacement is not shown";

  // The old one's events reach nobody any more.
  first->RaiseLoaded();
  first->RaiseClosed();
  // Start-up made one and the close made another; a third would mean the old one's closed event
  // was still handled.
  EXPECT_EQ(fake->interstitials.size(), 2u);
  EXPECT_EQ(first->shows, 1);
}

// ---------------------------------------------------------------- rewarded video

TEST_F(AdMobProvider, RewardedVideoRunsItsCallbackOnceAndLoadsAgainAfterClosing) {
  StartUp();
  fake->rewardedVideo->RaiseLoaded();
  int completed = 0, skipped = 0, cancelled = 0;
  Engine::LogCapture log;
  Monetization::ShowRewardVideo([&] { ++completed; }, [&] { ++skipped; }, [&] { ++cancelled; });
  EXPECT_EQ(fake->rewardedVideo->shows, 1);
  EXPECT_EQ(completed, 0) << "not before the reward is earned";
  // The reward arrives before the close. The callback runs on the reward, and closing only
  // requests the next video.
  fake->rewardedVideo->RaiseRewarded(10);
  EXPECT_EQ(completed, 1);
  fake->rewardedVideo->RaiseClosed();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(log.Texts(), (Lines{"Show video reward, AdMob", "Reward user: 10",
                                "No need subscribe new event for Reward Video Ads", Red("Request VIDEO REWARD!")}));
  // One load at start-up and one after closing, both on the same client object; the rewarded video
  // is not destroyed and recreated as banners and interstitials are.
  EXPECT_EQ(fake->rewardedVideo->loads, 2);
  EXPECT_EQ(fake->Count("LoadAd " + kRewardId), 2);

  // No second set of event handlers: one reward runs the callback once.
  auto video = Ads::RewardBasedVideoAd::Instance();
  // The video object is shared and outlives each request, so subscribing again on every reload
  // would stack handlers and pay a later reward twice.
  EXPECT_EQ(video->OnAdRewarded.HandlerCount(), 1u);
  EXPECT_EQ(video->OnAdClosed.HandlerCount(), 1u);
  EXPECT_EQ(video->OnAdLoaded.HandlerCount(), 1u);
  log.Clear();
  fake->rewardedVideo->RaiseLoaded();
  EXPECT_EQ(log.Texts(), (Lines{"Reward video ads LOADED!"}));
}

TEST_F(AdMobProvider, TheLatestRequestsCallbackIsTheOneRewarded) {
  StartUp();
  int first = 0, second = 0;
  // The callback is kept even though no video has loaded yet. Empty skip and cancel callbacks are
  // accepted.
  Monetization::ShowRewardVideo([&] { ++first; }, {}, {});
  Monetization::ShowRewardVideo([&] { ++second; }, {}, {});
  fake->rewardedVideo->RaiseRewarded(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdMobProvider, RewardAmountsAreWrittenInTheGeneralFormat) {
  StartUp();
  struct Case {
    double amount;
    std::string text;
  };
  // At most 15 significant digits are written, which gives 15 threes for one third and keeps 0.1
  // from showing its binary rounding error. 1e20 switches to an exponent with a capital E and a
  // plus sign. No callback has been registered here, so a reward without one must also pass
  // quietly.
  for (const Case& c : {Case{10, "10"}, Case{2.5, "2.5"}, Case{0.1, "0.1"}, Case{1234567.891, "1234567.891"},
                        Case{1.0 / 3, "0.333333333333333"}, Case{1e20, "1E+20"}, Case{-4, "-4"}}) {
    Engine::LogCapture log;
    fake->rewardedVideo->RaiseRewarded(c.amount);
    EXPECT_EQ(log.Texts(), (Lines{"Reward user: " + c.text}));
  }
}

TEST_F(AdMobProvider, AFailingRewardCallbackDoesNotUnwindThroughTheSdk) {
  StartUp();
  Monetization::ShowRewardVideo([] { throw std::runtime_error("grant failed"); }, {}, {});
  Engine::LogCapture log;
  EXPECT_NO_THROW(fake->rewardedVideo->RaiseRewarded(5));
  // Only error lines are compared, because the reward amount is logged as well.
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Error),
            (Lines{"AdMob: the rewarded video's completion callback failed: grant failed"}));
}

// ---------------------------------------------------------------- substitute client

TEST(AdMobSubstituteClient, LogsItsOperationsWhileShowDummyClientIsSet) {
  // These tests do not use the fixture, so no fake is installed and the provider runs on the
  // substitute client.
  UseFixtureAssets();
  Monetization::instance()->showVeskLog = false;
  Monetization::instance()->showDummyClient = true;
  Engine::LogCapture log;
  Vesk::ScriptableSingleton<AdMob>::Init();
  // Four ads give four create and load pairs. The provider's own request lines are absent because
  // its logging flag is off; the two flags work independently.
  EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob", "Dummy CreateBannerView", "Dummy LoadAd",
                                "Dummy CreateBannerView", "Dummy LoadAd", "Dummy CreateInterstitialAd", "Dummy LoadAd",
                                "Dummy CreateRewardBasedVideoAd", "Dummy LoadAd"}));
  // The substitute answers loaded, so the rewarded video counts as available.
  EXPECT_TRUE(Monetization::isRewardVideoAvaiable());
}

TEST(AdMobSubstituteClient, IsSilentWhileShowDummyClientIsClear) {
  UseFixtureAssets();
  Monetization::instance()->showVeskLog = false;
  Engine::LogCapture log;
  Vesk::ScriptableSingleton<AdMob>::Init();
  // The work reaches the substitute here too, but with both flags clear only the two start lines
  // remain.
  Monetization::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
  EXPECT_EQ(log.Texts(), (Lines{Blue("AdMob Initialized"), "Init admob"}));
}

}  // namespace
