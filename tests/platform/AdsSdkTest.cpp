// Tests of the advertising SDK interfaces: the events, the substitute AdMob
// client, the routing of SDK objects to their client, the video network's
// substitute and its test-ads client.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdMobSdk.h"
#include "platform/ads/VideoAdvertisementSdk.h"
#include "platform/engine/Log.h"
#include "support/FakeAdMob.h"
#include "support/FakeVideoAds.h"

namespace {

using Ads::AdPosition;
using Ads::AdRequest;
using Ads::AdSize;

// A plain request is enough throughout: the tests look at which calls arrive and with which ids,
// not at what a request holds.
AdRequest Request() { return AdRequest::Builder().Build(); }

// ---------------------------------------------------------------- events

TEST(AdEvent, TokensNameOneSubscriptionEach) {
  Ads::Event<> event;
  int calls = 0;
  auto handler = [&calls] { ++calls; };
  // The same handler subscribed twice counts as two subscriptions with their own tokens, so one
  // Raise runs it twice.
  auto first = event.Subscribe(handler);
  auto second = event.Subscribe(handler);
  EXPECT_NE(first, second);
  event.Raise();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(event.Unsubscribe(first));
  EXPECT_FALSE(event.Unsubscribe(first));
  // Subscribe returns 0 when it is given no handler (checked below), so 0 must never match a real
  // subscription.
  EXPECT_FALSE(event.Unsubscribe(0));
  event.Raise();
  // Two calls from the first Raise and one from the second, because only the subscription held by
  // `second` is left.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
  // Only `second` is counted: `first` was removed and the null handler added nothing.
  EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(AdEvent, ChangesDuringRaiseTakeEffectNextTime) {
  Ads::Event<const Ads::Reward&> event;
  std::vector<std::string> seen;
  // Declared ahead of Subscribe because the handler captures it by reference. It holds the real
  // token by the time Raise runs the handler, which needs it to remove itself.
  Ads::Event<const Ads::Reward&>::Token self = 0;
  self = event.Subscribe([&](const Ads::Reward& r) {
    seen.push_back("a" + std::to_string(static_cast<int>(r.amount)));
    event.Unsubscribe(self);
    // This nested handler is added just once, since the handler that adds it has removed itself
    // the line before.
    event.Subscribe([&](const Ads::Reward&) { seen.push_back("late"); });
  });
  event.Subscribe([&](const Ads::Reward&) { seen.push_back("b"); });
  event.Raise(Ads::Reward{"coins", 10});
  // Removing "a" in mid-raise must not make the event skip "b", and the handler added in mid-raise
  // must not run yet. The next Raise then shows both changes, with "late" after "b" because it
  // subscribed later.
  EXPECT_EQ(seen, (std::vector<std::string>{"a10", "b"}));
  seen.clear();
  event.Raise(Ads::Reward{"coins", 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "late"}));
}

// ---------------------------------------------------------------- sizes

TEST(AdSizes, TheFivePredefinedSizes) {
  EXPECT_EQ(AdSize::Banner.ToString(), "320x50");
  EXPECT_EQ(AdSize::MediumRectangle.ToString(), "300x250");
  EXPECT_EQ(AdSize::IABBanner.ToString(), "468x60");
  EXPECT_EQ(AdSize::Leaderboard.ToString(), "728x90");
  EXPECT_EQ(AdSize::SmartBanner.ToString(), "SmartBanner");
  EXPECT_TRUE(AdSize::SmartBanner.IsSmartBanner());
  EXPECT_FALSE(AdSize::Banner.IsSmartBanner());
  // Equality has to keep a smart banner apart from an ordinary 0x0 size, so comparing width and
  // height must not make the two equal.
  EXPECT_FALSE(AdSize::SmartBanner == AdSize(0, 0));
  EXPECT_TRUE(AdSize::Leaderboard == AdSize(728, 90));
  EXPECT_STREQ(Ads::AdPositionName(AdPosition::Bottom), "Bottom");
}

// ---------------------------------------------------------------- substitute AdMob client

TEST(DummyAdMob, LogsEveryOperationWhileTheFlagIsSet) {
  // The capture has to be in place before the first SDK call, because the test compares the
  // complete list of logged lines.
  Engine::LogCapture log;
  Ads::DummyAdMobClientFactory::showDummyClient = true;

  Ads::MobileAds::Initialize("ca-app-pub-0000000000000000~0000000000");
  auto banner = Ads::BannerView::Create("top", AdSize::SmartBanner, AdPosition::Top);
  banner->LoadAd(Request());
  banner->Show();
  banner->Hide();
  banner->Destroy();
  auto interstitial = Ads::InterstitialAd::Create("inter");
  interstitial->LoadAd(Request());
  // The check is itself an operation: asking for the loaded state adds the "Dummy IsLoaded" line
  // expected below.
  EXPECT_TRUE(interstitial->IsLoaded());
  interstitial->Show();
  interstitial->Destroy();
  auto video = Ads::RewardBasedVideoAd::Instance();
  video->LoadAd(Request(), "video");
  EXPECT_TRUE(video->IsLoaded());
  video->Show();

  // The LoadAd and IsLoaded texts are the same for each kind of ad, so only their place in the
  // list tells which object made the call. The whole sequence is compared for that reason: six
  // lines up to the banner's end, five for the interstitial, four for the video.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "Dummy Initialize", "Dummy CreateBannerView", "Dummy LoadAd", "Dummy ShowBannerView",
                             "Dummy HideBannerView", "Dummy DestroyBannerView", "Dummy CreateInterstitialAd",
                             "Dummy LoadAd", "Dummy IsLoaded", "Dummy ShowInterstitial", "Dummy DestroyInterstitial",
                             "Dummy CreateRewardBasedVideoAd", "Dummy LoadAd", "Dummy IsLoaded",
                             "Dummy ShowRewardBasedVideoAd"}));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.level, Engine::LogLevel::Info);
}

TEST(DummyAdMob, SilentWithoutTheFlagAndRaisesNoEvent) {
  Engine::LogCapture log;
  int events = 0;
  auto banner = Ads::BannerView::Create("top", AdSize::Banner, AdPosition::Bottom);
  banner->OnAdLoaded.Subscribe([&] { ++events; });
  banner->OnAdClosed.Subscribe([&] { ++events; });
  banner->LoadAd(Request());
  banner->Show();
  auto interstitial = Ads::InterstitialAd::Create("inter");
  interstitial->OnAdLoaded.Subscribe([&] { ++events; });
  interstitial->LoadAd(Request());
  // The substitute reports an ad as loaded although it raises no loaded event, so code that waits
  // for the event instead of asking will go on waiting.
  EXPECT_TRUE(interstitial->IsLoaded());
  interstitial->Show();
  auto video = Ads::RewardBasedVideoAd::Instance();
  video->OnAdRewarded.Subscribe([&](const Ads::Reward&) { ++events; });
  video->OnAdLoaded.Subscribe([&] { ++events; });
  video->LoadAd(Request(), "video");
  video->Show();
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(log.Texts().empty());
}

TEST(DummyAdMob, RemovingAFactoryPutsTheSubstituteBack) {
  Engine::LogCapture log;
  Ads::DummyAdMobClientFactory::showDummyClient = true;
  auto fake = Fakes::FakeAdMob::Install();
  // The returned banner is dropped at once; only which client receives the creation matters here.
  Ads::BannerView::Create("a", AdSize::Banner, AdPosition::Top);
  // The flag is set, so an empty log proves that the creation went to the fake and not to the
  // substitute.
  EXPECT_TRUE(log.Texts().empty());
  Ads::MobileAds::SetClientFactory(nullptr);
  Ads::BannerView::Create("b", AdSize::Banner, AdPosition::Top);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Dummy CreateBannerView"}));
  // The fake's record still ends at "a", so the second creation did not reach it as well.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"CreateBannerView a"}));
}

// ---------------------------------------------------------------- SDK objects over a client

TEST(AdMobObjects, BannerCallsAndEventsGoThroughItsClient) {
  auto fake = Fakes::FakeAdMob::Install();
  auto banner = Ads::BannerView::Create("top-id", AdSize::Leaderboard, AdPosition::Top);
  int loaded = 0, closed = 0;
  auto loadedToken = banner->OnAdLoaded.Subscribe([&] { ++loaded; });
  banner->OnAdClosed.Subscribe([&] { ++closed; });
  banner->LoadAd(Request());
  banner->Show();

  // The fake's own side of the banner. Raising events on it plays the part of the SDK, and they
  // must come out at the handlers subscribed on the BannerView.
  Fakes::FakeAd* ad = fake->LastBanner(AdPosition::Top);
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->size, AdSize::Leaderboard);
  EXPECT_TRUE(ad->visible);
  ad->RaiseLoaded();
  ad->RaiseClosed();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(closed, 1);

  banner->OnAdLoaded.Unsubscribe(loadedToken);
  ad->RaiseLoaded();
  EXPECT_EQ(loaded, 1);
  // Just the three calls made on the banner are recorded; raising events and unsubscribing send
  // nothing to the client.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"CreateBannerView top-id", "LoadAd top-id", "ShowBannerView top-id"}));
}

TEST(AdMobObjects, ADestroyedBannerIsNotUsedAgain) {
  auto fake = Fakes::FakeAdMob::Install();
  auto banner = Ads::BannerView::Create("b", AdSize::Banner, AdPosition::Bottom);
  int events = 0;
  banner->OnAdLoaded.Subscribe([&] { ++events; });
  // After this the banner must pass nothing on: the Show, LoadAd and second Destroy that follow
  // are absent from the recorded calls.
  banner->Destroy();
  banner->Show();
  banner->LoadAd(Request());
  banner->Destroy();
  // The fake can still raise an event for an ad that was destroyed, as a late callback would. It
  // must not reach the old handler.
  fake->LastBanner(AdPosition::Bottom)->RaiseLoaded();
  EXPECT_TRUE(banner->IsDestroyed());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"CreateBannerView b", "DestroyBannerView b"}));
}

TEST(AdMobObjects, AHandlerMayReplaceTheBannerThatRaisedTheEvent) {
  // The provider destroys and drops the banner from inside its closed event.
  auto fake = Fakes::FakeAdMob::Install();
  // The handler captures this variable by reference, so assigning to it inside the handler lets go
  // of the old banner while that banner's event is still being raised. Raising has to survive
  // that.
  std::shared_ptr<Ads::BannerView> slot = Ads::BannerView::Create("t", AdSize::Banner, AdPosition::Top);
  int closed = 0;
  slot->OnAdClosed.Subscribe([&] {
    ++closed;
    slot->Destroy();
    slot = Ads::BannerView::Create("t", AdSize::Banner, AdPosition::Top);
  });
  fake->banners[0]->RaiseClosed();
  EXPECT_EQ(closed, 1);
  // Index 0 is the old banner and index 1 its replacement, which has no handler of its own.
  // Stopping here on failure shows that the handler got as far as creating it.
  ASSERT_EQ(fake->banners.size(), 2u);
  fake->banners[0]->RaiseClosed();  // the old banner is gone: nothing happens
  EXPECT_EQ(closed, 1);
  // Exactly one destroy, although the old banner was first destroyed explicitly and then dropped.
  EXPECT_EQ(fake->Count("DestroyBannerView t"), 1);
}

TEST(AdMobObjects, InterstitialLoadedStateComesFromItsClient) {
  auto fake = Fakes::FakeAdMob::Install();
  auto ad = Ads::InterstitialAd::Create("inter-id");
  EXPECT_EQ(ad->ToString(), "InterstitialAd(inter-id)");
  int loaded = 0, closed = 0;
  ad->OnAdLoaded.Subscribe([&] { ++loaded; });
  ad->OnAdClosed.Subscribe([&] { ++closed; });
  ad->LoadAd(Request());
  // Asking for a load is not enough: the state changes only once the client's ad reports that it
  // has loaded.
  EXPECT_FALSE(ad->IsLoaded());
  fake->LastInterstitial()->RaiseLoaded();
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  fake->LastInterstitial()->RaiseClosed();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(closed, 1);
  ad->Destroy();
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(fake->Count("ShowInterstitial inter-id"), 1);
  EXPECT_EQ(fake->Count("DestroyInterstitial inter-id"), 1);
}

TEST(AdMobObjects, RewardedVideoIsOneSharedObject) {
  auto fake = Fakes::FakeAdMob::Install();
  auto video = Ads::RewardBasedVideoAd::Instance();
  // Both calls must give the same object, and the client is asked to create a video only once.
  EXPECT_EQ(video, Ads::RewardBasedVideoAd::Instance());
  EXPECT_EQ(fake->Count("CreateRewardBasedVideoAd"), 1);

  std::vector<double> amounts;
  int closed = 0;
  video->OnAdRewarded.Subscribe([&](const Ads::Reward& r) { amounts.push_back(r.amount); });
  video->OnAdClosed.Subscribe([&] { ++closed; });
  // The rewarded video gets its id with the load, not at creation, and the later Show is recorded
  // under that same id.
  video->LoadAd(Request(), "reward-id");
  fake->rewardedVideo->RaiseLoaded();
  EXPECT_TRUE(video->IsLoaded());
  video->Show();
  fake->rewardedVideo->RaiseRewarded(10);
  fake->rewardedVideo->RaiseClosed();
  EXPECT_EQ(amounts, (std::vector<double>{10}));
  EXPECT_EQ(closed, 1);
  // Closing uses up the loaded video, so another LoadAd is needed before it can be shown again.
  EXPECT_FALSE(video->IsLoaded());
  EXPECT_EQ(fake->Count("LoadAd reward-id"), 1);
  EXPECT_EQ(fake->Count("ShowRewardBasedVideoAd reward-id"), 1);
}

// ---------------------------------------------------------------- video network

TEST(VideoNetwork, TheSubstituteIsNeverReady) {
  Engine::LogCapture log;
  Ads::VideoAdvertisement::Initialize("1234567", true);
  for (const char* placement : {"banner", "rewardedVideo", "video", ""}) {
    EXPECT_FALSE(Ads::VideoAdvertisement::IsReady(placement)) << placement;
  }
  Ads::VideoAdvertisement::Show("video");
  Ads::VideoAdvertisement::Banner::Show("banner");
  // Initialize, the readiness queries and both kinds of Show leave no trace in the log.
  EXPECT_TRUE(log.Texts().empty());
}

TEST(VideoNetwork, CallsReachTheInstalledClientUntilRemoved) {
  auto fake = Fakes::FakeVideoAds::Install();
  // The first two queries for this placement answer false and the third true, so readiness here
  // depends on how often it is asked, not on time.
  fake->SetReadyAfter("banner", 2);
  Ads::VideoAdvertisement::Initialize("1234567", false);
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("banner"));
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("banner"));
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("banner"));
  Ads::VideoAdvertisement::Banner::Show("top");
  Ads::VideoAdvertisement::Show("video");
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"Initialize 1234567 false", "IsReady banner", "IsReady banner",
                                                   "IsReady banner", "ShowBanner top", "Show video"}));

  // Without a client the substitute answers again: the next query is false, and the fake's record
  // stays at its six calls.
  Ads::VideoAdvertisement::SetClient(nullptr);
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("banner"));
  EXPECT_EQ(fake->calls.size(), 6u);
}

// Runs the test-ads client on a clock the tests set by hand. Calls go in through the static
// VideoAdvertisement interface, while `ads` is kept to look at the client's own state and to close
// an advertisement.
class TestAds : public ::testing::Test {
protected:
  // The client reads this through its clock function, so assigning to it moves time. With the
  // delay of 3, initializing at 100 makes placements ready from 103.
  double now = 100;
  std::shared_ptr<Ads::TestVideoAdvertisementClient> ads =
      std::make_shared<Ads::TestVideoAdvertisementClient>([this] { return now; }, 3.0);
  void SetUp() override { Ads::VideoAdvertisement::SetClient(ads); }
};

TEST_F(TestAds, PlacementsBecomeReadyAfterTheDelay) {
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("video"));  // not initialized
  Ads::VideoAdvertisement::Initialize("1234567", true);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_TRUE(ads->TestMode());
  EXPECT_EQ(ads->GameId(), "1234567");
  now = 102.9;
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("video"));
  // Exactly 100 + 3: the end of the delay already counts as ready, while 102.9 above did not.
  now = 103;
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("video"));
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("rewardedVideo"));
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("banner"));
  // An empty placement name stays not ready even after the delay has passed.
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady(""));

  now = 200;
  Ads::VideoAdvertisement::Initialize("other", false);  // ignored: the first call counts
  EXPECT_EQ(ads->GameId(), "1234567");
  // Had the second Initialize restarted the delay, nothing would be ready before 203 and this
  // would fail at 200.
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("video"));
}

TEST_F(TestAds, ShowHoldsTheOverlayUntilClosedThenThePlacementReloads) {
  Ads::VideoAdvertisement::Initialize("1234567", true);
  Ads::VideoAdvertisement::Show("video");  // not ready yet: nothing
  EXPECT_FALSE(ads->IsShowing());

  now = 104;
  Ads::VideoAdvertisement::Show("rewardedVideo");
  EXPECT_TRUE(ads->IsShowing());
  EXPECT_EQ(ads->CurrentPlacement(), "rewardedVideo");
  // "video" has been ready since 103, but while the overlay is up no placement reports ready, and
  // a Show for another one leaves the current one in place.
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("video"));  // one advertisement at a time
  Ads::VideoAdvertisement::Show("video");
  EXPECT_EQ(ads->CurrentPlacement(), "rewardedVideo");

  now = 110;
  // Closing restarts the delay for the placement that was shown and for no other: "rewardedVideo"
  // is ready again at 110 + 3 = 113, while "video" is ready at once.
  ads->Close();
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(ads->CurrentPlacement(), "");
  EXPECT_FALSE(Ads::VideoAdvertisement::IsReady("rewardedVideo"));
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("video"));
  now = 113;
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("rewardedVideo"));
  ads->Close();  // nothing showing: no effect
  // If the extra Close had started another reload, the placement would not be ready until 116.
  EXPECT_TRUE(Ads::VideoAdvertisement::IsReady("rewardedVideo"));
}

TEST_F(TestAds, BannerShowsOnlyAfterInitialize) {
  Ads::VideoAdvertisement::Banner::Show("banner");
  EXPECT_FALSE(ads->IsBannerShowing());
  Ads::VideoAdvertisement::Initialize("1234567", false);
  // The clock still stands at 100, before placements become ready at 103, so a banner needs
  // Initialize but does not wait for the delay.
  Ads::VideoAdvertisement::Banner::Show("bottomBanner");
  EXPECT_TRUE(ads->IsBannerShowing());
  EXPECT_EQ(ads->BannerPlacement(), "bottomBanner");
}

TEST(TestAdsWithoutClock, NothingBecomesReady) {
  // The delay is 0, so only the missing clock can keep the placement from becoming ready. The
  // client is called directly here, not through VideoAdvertisement.
  Ads::TestVideoAdvertisementClient ads(nullptr, 0);
  ads.Initialize("1234567", true);
  EXPECT_FALSE(ads.IsReady("video"));
  ads.Show("video");
  EXPECT_FALSE(ads.IsShowing());
}

}  // namespace
