// Tests of the ad providers' start-up from the scene: the initiators run at
// the end of the first frame, in the order of their start hooks, and once
// per process across a scene reload.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "MonetizationTestSupport.h"
#include "monetization/AdMobInitiator.h"
#include "monetization/BannerAds.h"
#include "monetization/Monetization.h"
#include "monetization/VideoAdsInitiator.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "support/FakeAdMob.h"
#include "support/FakeVideoAds.h"
#include "support/Succeeds.h"

using Vesk::AdType;
using Vesk::Monetization;
using namespace MonetizationTest;

namespace {

// Scenes of tests/fixtures/monetization/scenes/build.json.
constexpr int kBothScene = 0;          // AdMobInitiator, VideoAdsInitiator, BannerAds
constexpr int kBothReversedScene = 1;  // VideoAdsInitiator, AdMobInitiator
constexpr int kAdMobOnlyScene = 2;     // AdMobInitiator

// A failed ASSERT only returns from this helper, so the calling test goes on after a failed load.
void Load(int index) {
  ASSERT_TRUE(Succeeds(Engine::SceneManager::LoadNow(index)));
}

int ObjectsNamed(const std::string& name) {
  int n = 0;
  // Objects already marked for destruction are left out, so a duplicate that is on its way out
  // does not count.
  for (const auto& o : Engine::Scene::Current().objects()) n += o->name == name && !o->destroyRequested() ? 1 : 0;
  return n;
}

// Asks the facade from its start hook and counts the subscribers it sees on
// every frame tick.
class FirstFrameProbe : public Engine::Component {
public:
  // One entry per frame: the number of Show subscribers at the moment this component ticks.
  std::vector<size_t> seen;
  void Start() override { Monetization::Show({AdType::BANNER_TOP}); }
  void Update() override { seen.push_back(Monetization::onShowingAds.Count()); }
};

class StartUp : public ::testing::Test {
protected:
  // The asset root and both fakes must be in place before a test loads a scene, since the
  // initiators use them once frames run.
  void SetUp() override {
    UseFixtureAssets();
    admob = Fakes::FakeAdMob::Install();
    video = Fakes::FakeVideoAds::Install();
  }
  // Ends the banner's polling routine with the scene.
  void TearDown() override { Engine::Runtime::Shutdown(); }
  std::shared_ptr<Fakes::FakeAdMob> admob;
  std::shared_ptr<Fakes::FakeVideoAds> video;
};

TEST_F(StartUp, NothingIsInitializedBeforeTheEndOfTheFirstFrame) {
  Load(kAdMobOnlyScene);
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create("Probe");
  FirstFrameProbe* probe = o->AddComponent<FirstFrameProbe>();
  Engine::LogCapture log;
  Engine::Runtime::Step(1 / 60.f);
  // The capture starts after the load, so these lines all come from one frame. The first is the
  // probe's own Show request, made in its start hook while nobody is subscribed yet.
  EXPECT_EQ(log.Texts(), (Lines{"Ads Not Found!", Blue("AdMob Initialized"), "Init admob", Red("Request BANNER"),
                                Red("Request BANNER"), Red("Request INTERSTITIAL!"), Red("Request VIDEO REWARD!"),
                                Blue("Monetization Initialized")}));
  Engine::Runtime::Step(1 / 60.f);
  EXPECT_EQ(probe->seen, (std::vector<size_t>{0, 1})) << "subscribed after the first frame's ticks";
  EXPECT_EQ(Monetization::onShowingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onHidingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 1u);
  EXPECT_TRUE(Vesk::ScriptableSingleton<Monetization>::IsInitialized);
}

TEST_F(StartUp, BothInitiatorsRunOncePerProcessAcrossAReload) {
  Engine::LogCapture log;
  Load(kBothScene);
  // The instances are set by the load itself, before any frame. They are kept to be compared after
  // the reload, where equal pointers show that the first objects survived.
  AdMobInitiator* firstAdMob = AdMobInitiator::instance.Get();
  VideoAdsInitiator* firstVideo = VideoAdsInitiator::instance.Get();
  ASSERT_NE(firstAdMob, nullptr);
  ASSERT_NE(firstVideo, nullptr);
  for (int i = 0; i < 3; ++i) Engine::Runtime::Step(1 / 60.f);
  Engine::SceneManager::LoadScene(kBothScene);
  for (int i = 0; i < 3; ++i) Engine::Runtime::Step(1 / 60.f);

  // The capture spans both loads, so a count of 1 means that the second load initialized nothing
  // again.
  for (const std::string& line : {Blue("AdMob Initialized"), std::string("Init admob"), Blue("VideoAds Initialized"),
                                  Blue("Video network ads initialized"), Blue("Monetization Initialized")})
    EXPECT_EQ(log.Count(line), 1) << line;
  // One subscription from each of the two providers. A repeated start-up would add to these counts
  // and to the number of banners.
  EXPECT_EQ(Monetization::onRewardVideoShowing.Count(), 2u) << "no subscription repeated";
  EXPECT_EQ(Monetization::onShowingAds.Count(), 1u);
  EXPECT_EQ(Monetization::onVideoShowing.Count(), 1u);
  EXPECT_EQ(admob->banners.size(), 2u);
  EXPECT_EQ(video->initializeCount, 1) << "the banner's SDK start-up also happens once";
  EXPECT_EQ(video->gameId, "1234567");
  EXPECT_TRUE(video->testMode);

  EXPECT_EQ(AdMobInitiator::instance.Get(), firstAdMob);
  EXPECT_EQ(VideoAdsInitiator::instance.Get(), firstVideo);
  EXPECT_EQ(ObjectsNamed("AdMobInitiator"), 1) << "the reloaded scene's copies are gone";
  EXPECT_EQ(ObjectsNamed("VideoAdsInitiator"), 1);
  EXPECT_EQ(ObjectsNamed("BannerAds"), 1);
}

// The provider whose initiator starts last decides the rewarded-video
// availability list; the rewarded request reaches AdMob either way.
struct SceneOrder {
  int scene;
  const char* name;
  // The expected answer of isRewardVideoAvaiable once AdMob's rewarded video has loaded.
  bool availableWhenLoaded;
};

// GoogleTest finds this function by overload and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const SceneOrder& order, std::ostream* os) { *os << order.name; }

// StartUp already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StartUpOrder : public StartUp, public ::testing::WithParamInterface<SceneOrder> {};

TEST_P(StartUpOrder, FollowsTheOrderOfStartHooks) {
  Load(GetParam().scene);
  Engine::LogCapture log;
  Engine::Runtime::Step(1 / 60.f);
  // The facade's settings asset is initialized by the initiator that
  // finishes first; the second one's call does nothing.
  Lines initialized;
  // The leading space and the "<" of the closing colour tag select lines such as "AdMob
  // Initialized" in blue. "Video network ads initialized" has a small i and is passed over.
  for (const std::string& line : log.Texts())
    if (line.find(" Initialized<") != std::string::npos) initialized.push_back(line);
  if (GetParam().scene == kBothScene) {
    EXPECT_EQ(initialized, (Lines{Blue("AdMob Initialized"), Blue("Monetization Initialized"),
                                  Blue("VideoAds Initialized")}));
  } else {
    EXPECT_EQ(initialized, (Lines{Blue("VideoAds Initialized"), Blue("Monetization Initialized"),
                                  Blue("AdMob Initialized")}));
  }

  // Only AdMob has a video ready now. If AdMob started first, its predicate has been displaced and
  // the answer is false; if it started last, its predicate is in charge and the answer is true.
  admob->rewardedVideo->RaiseLoaded();
  EXPECT_EQ(Monetization::isRewardVideoAvaiable(), GetParam().availableWhenLoaded);
  // Drops the start-up lines, so the count below covers this request alone.
  log.Clear();
  Monetization::ShowRewardVideo({}, {}, {});
  EXPECT_EQ(log.Count("Show video reward, AdMob"), 1);
  EXPECT_EQ(admob->rewardedVideo->shows, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, StartUpOrder,
                         ::testing::Values(SceneOrder{kBothScene, "AdMobFirst", false},
                                           SceneOrder{kBothReversedScene, "VideoNetworkFirst", true}),
                         [](const ::testing::TestParamInfo<SceneOrder>& info) {
                           // The returned text becomes the suffix of the test's name, so it must
                           // be unique and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
