// Tests of the monetization facade: which subscribers a request reaches, the
// lines it logs, availability, the identity of subscriptions, failing
// handlers, and the rewarded-video test component.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "monetization/Monetization.h"
#include "monetization/VideoRewardTest.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "MonetizationTestSupport.h"

using Vesk::AdCallback;
using Vesk::AdType;
using Vesk::Monetization;
using namespace MonetizationTest;

namespace {

using Types = std::vector<AdType>;

// ---------------------------------------------------------------- no provider

TEST(FacadeWithoutProviders, RequestsLogOnceAndReturn) {
  Engine::LogCapture log;
  bool called = false;
  AdCallback mark = [&] { called = true; };
  Monetization::Show({AdType::BANNER_TOP});
  Monetization::Hide({AdType::BANNER_TOP});
  Monetization::ShowVideo();
  Monetization::ShowRewardVideo(mark, mark, mark);
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable());
  // Four requests and two availability questions give only three lines. Show logs the first,
  // ShowVideo the second and ShowRewardVideo the third, so Hide and both questions stay silent
  // when nobody is subscribed.
  EXPECT_EQ(log.Texts(), (Lines{"Ads Not Found!", "Video Ads Not Found!", "Video Reward Ads Not Found!"}));
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Info).size(), 3u);
  EXPECT_FALSE(called);
}

// ---------------------------------------------------------------- Show / ShowVideo

TEST(FacadeShow, EachRequestReachesExactlyOneSubscriberAndAllAreReached) {
  // One counter per subscriber. The handlers capture i by value because the loop variable is gone
  // by the time a request runs them.
  std::vector<int> calls(3, 0);
  std::vector<Types> received;
  for (int i = 0; i < 3; ++i)
    Monetization::onShowingAds.Subscribe([&calls, &received, i](const Types& t) {
      ++calls[static_cast<size_t>(i)];
      received.push_back(t);
    });
  Engine::LogCapture log;
  // The repeated INTERSTITIAL is deliberate: the list must arrive with its order and its
  // duplicates intact, which the comparison with request checks below.
  const Types request{AdType::INTERSTITIAL, AdType::BANNER_TOP, AdType::INTERSTITIAL};
  for (int n = 1; n <= 300; ++n) {
    Monetization::Show(request);
    // Checked after each request, so a request that reached no subscriber or two of them fails at
    // once instead of cancelling out in the final total.
    EXPECT_EQ(calls[0] + calls[1] + calls[2], n);
  }
  // The draw is random, so only a loose lower bound is tested. With an even draw each counter
  // expects 300 / 3 = 100 calls with a standard deviation near 8, which puts 40 about seven
  // deviations below the mean.
  for (int c : calls) EXPECT_GT(c, 40) << "a subscriber was (almost) never drawn";
  for (const Types& t : received) EXPECT_EQ(t, request);
  EXPECT_TRUE(log.Texts().empty());
}

TEST(FacadeShow, ShowVideoDrawsOneSubscriberPerRequest) {
  int a = 0, b = 0;
  Monetization::onVideoShowing.Subscribe([&a] { ++a; });
  Monetization::onVideoShowing.Subscribe([&b] { ++b; });
  for (int n = 1; n <= 200; ++n) {
    Monetization::ShowVideo();
    EXPECT_EQ(a + b, n);
  }
  // An even draw gives each side about 100 of the 200 calls, give or take 7, so falling to 40 by
  // chance is practically impossible.
  EXPECT_GT(a, 40);
  EXPECT_GT(b, 40);
}

// ---------------------------------------------------------------- Hide

TEST(FacadeHide, ReachesEverySubscriberInSubscriptionOrder) {
  std::vector<std::string> order;
  Monetization::onHidingAds.Subscribe([&](const Types& t) {
    EXPECT_EQ(t, Types{AdType::BANNER_BOTTOM});
    order.push_back("first");
  });
  Monetization::onHidingAds.Subscribe([&](const Types&) { order.push_back("second"); });
  Monetization::onHidingAds.Subscribe([&](const Types&) { order.push_back("third"); });
  Engine::LogCapture log;
  Monetization::Hide({AdType::BANNER_BOTTOM});
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(log.Texts().empty());
}

// ---------------------------------------------------------------- rewarded video

TEST(FacadeRewardVideo, StopsAtTheFirstAcceptingHandler) {
  std::vector<std::string> asked;
  // Builds a handler that records its name and then answers accepts. The name and the answer are
  // captured by copy because the handler outlives this call; asked is captured by reference and
  // must outlive the requests.
  auto provider = [&asked](std::string name, bool accepts) {
    return [&asked, name, accepts](const AdCallback&, const AdCallback&, const AdCallback&) {
      asked.push_back(name);
      return accepts;
    };
  };
  Monetization::onRewardVideoShowing.Subscribe(provider("declines", false), "Decliner");
  Monetization::onRewardVideoShowing.Subscribe(provider("accepts", true), "Acceptor");
  // This one would accept too, so its absence from asked shows that the search ended at the
  // handler before it.
  Monetization::onRewardVideoShowing.Subscribe(provider("never", true), "Late");
  Engine::LogCapture log;
  int completed = 0;
  Monetization::ShowRewardVideo([&] { ++completed; }, {}, {});
  EXPECT_EQ(asked, (std::vector<std::string>{"declines", "accepts"}));
  // The logged name is the label passed as the second argument of Subscribe, not the string the
  // handler records. The handler that declined leaves no line.
  EXPECT_EQ(log.Texts(), (Lines{"Show video reward, Acceptor"}));
  EXPECT_EQ(completed, 0) << "the facade itself never calls a callback";
}

TEST(FacadeRewardVideo, NobodyAcceptsLogsVideoNotFoundAndCallsNoCallback) {
  int handlers = 0;
  for (int i = 0; i < 2; ++i)
    Monetization::onRewardVideoShowing.Subscribe([&](const AdCallback&, const AdCallback&, const AdCallback&) {
      ++handlers;
      return false;
    });
  Engine::LogCapture log;
  int callbacks = 0;
  // The same counter serves as all three callbacks, so a single zero check covers completion,
  // skipping and cancelling.
  AdCallback count = [&] { ++callbacks; };
  Monetization::ShowRewardVideo(count, count, count);
  EXPECT_EQ(handlers, 2);
  EXPECT_EQ(log.Texts(), (Lines{"Video not found"}));
  EXPECT_EQ(callbacks, 0);
}

TEST(FacadeRewardVideo, HandlersReceiveTheThreeCallbacksInOrder) {
  std::string trail;
  Monetization::onRewardVideoShowing.Subscribe(
      [](const AdCallback& done, const AdCallback& skipped, const AdCallback& cancelled) {
        // The handler runs the callbacks before it returns, so the trail is complete once
        // ShowRewardVideo is back. Each callback adds its own letter, and two swapped arguments
        // would change "csx".
        done();
        skipped();
        cancelled();
        return true;
      });
  Monetization::ShowRewardVideo([&] { trail += "c"; }, [&] { trail += "s"; }, [&] { trail += "x"; });
  EXPECT_EQ(trail, "csx");
}

// ---------------------------------------------------------------- availability

TEST(FacadeAvailability, EmptyListsAnswerFalse) {
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  EXPECT_FALSE(Monetization::isRewardVideoAvaiable());
}

TEST(FacadeAvailability, FirstTruePredicateDecidesAndLaterOnesAreNotCalled) {
  std::vector<std::string> asked;
  Monetization::onRewardVideoValidate.Subscribe([&] {
    asked.push_back("no");
    return false;
  });
  Monetization::onRewardVideoValidate.Subscribe([&] {
    asked.push_back("yes");
    return true;
  });
  Monetization::onRewardVideoValidate.Subscribe([&] {
    asked.push_back("late");
    return true;
  });
  EXPECT_TRUE(Monetization::isRewardVideoAvaiable());
  // The first predicate says false and the search moves on; the second says true and ends it. The
  // third would also say true, so only this record can tell whether it was asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"no", "yes"}));
  EXPECT_FALSE(Monetization::isVideoAvaiable()) << "the two lists are separate";
}

bool AlwaysTrue() { return true; }
bool AlwaysFalse() { return false; }

TEST(FacadeAvailability, ReplacingAListDiscardsWhatItHeld) {
  Monetization::onVideoValidate.Subscribe(&AlwaysTrue);
  Monetization::onVideoValidate.Subscribe(&AlwaysTrue);
  ASSERT_TRUE(Monetization::isVideoAvaiable());
  // Two entries are in the list here, and Replace drops both, leaving one. Had either AlwaysTrue
  // survived, the availability check below would still answer true.
  Monetization::onVideoValidate.Replace(&AlwaysFalse);
  EXPECT_EQ(Monetization::onVideoValidate.Count(), 1u);
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  // Adding after a replacement keeps the replacement in front.
  Monetization::onVideoValidate.Subscribe(&AlwaysTrue);
  // The list is now AlwaysFalse, AlwaysTrue: a false answer in front does not settle the question,
  // it only passes it on.
  EXPECT_TRUE(Monetization::isVideoAvaiable());
}

// ---------------------------------------------------------------- identity

int showsA = 0, showsB = 0;
// Two tests below each expect showsA to end at 1 in the same process, so the counter has to be
// back at zero before the second one. The constant exists only to run the registration during
// static initialization.
[[maybe_unused]] const bool showsAForgotten = Engine::ProcessStatics::ForgetOnReset(showsA);
[[maybe_unused]] const bool showsBForgotten = Engine::ProcessStatics::ForgetOnReset(showsB);
void ShowA(const Types&) { ++showsA; }
void ShowB(const Types&) { ++showsB; }

TEST(FacadeSubscriptions, SameFunctionTwiceUnsubscribedOnceLeavesOne) {
  Monetization::onHidingAds.Subscribe(&ShowA);
  // Subscribing the same function again adds a second entry rather than being ignored: two entries
  // minus one removal leaves one, and Hide then calls ShowA once.
  Monetization::onHidingAds.Subscribe(&ShowA);
  EXPECT_TRUE(Monetization::onHidingAds.Unsubscribe(&ShowA));
  EXPECT_EQ(Monetization::onHidingAds.Count(), 1u);
  Monetization::Hide({AdType::BANNER_TOP});
  EXPECT_EQ(showsA, 1);
}

TEST(FacadeSubscriptions, UnsubscribeRemovesTheMostRecentAndIgnoresStrangers) {
  Monetization::onHidingAds.Subscribe(&ShowA);
  Monetization::onHidingAds.Subscribe(&ShowB);
  Monetization::onHidingAds.Subscribe(&ShowA);
  // The cast gives the null pointer the type of a handler function, so it takes the same kind of
  // argument as &ShowA. It matches no entry, and the list keeps its three.
  EXPECT_FALSE(Monetization::onHidingAds.Unsubscribe(static_cast<void (*)(const Types&)>(nullptr)));
  EXPECT_TRUE(Monetization::onHidingAds.Unsubscribe(&ShowA));
  EXPECT_TRUE(Monetization::onHidingAds.Unsubscribe(&ShowB));
  EXPECT_FALSE(Monetization::onHidingAds.Unsubscribe(&ShowB)) << "not subscribed any more";
  EXPECT_EQ(Monetization::onHidingAds.Count(), 1u);
  // Of ShowA, ShowB, ShowA one ShowA remains after the two removals. An empty list of ad types is
  // still delivered, so that entry runs and showsA becomes 1.
  Monetization::Hide({});
  EXPECT_EQ(showsA, 1);
  EXPECT_EQ(showsB, 0);
}

TEST(FacadeSubscriptions, CapturingHandlersAreRemovedByTheirToken) {
  int first = 0, second = 0;
  // Two capturing lambdas cannot be compared the way function pointers can, so the token returned
  // by Subscribe is the only handle for removing one. Zero is the answer for a handler that was
  // not added.
  auto a = Monetization::onVideoShowing.Subscribe([&first] { ++first; });
  auto b = Monetization::onVideoShowing.Subscribe([&second] { ++second; });
  EXPECT_NE(a, b);
  EXPECT_EQ(Monetization::onVideoShowing.Subscribe(AdCallback()), 0u) << "an empty handler is not subscribed";
  EXPECT_TRUE(Monetization::onVideoShowing.Unsubscribe(a));
  EXPECT_FALSE(Monetization::onVideoShowing.Unsubscribe(a));
  // ShowVideo draws at random, but with a single entry left every draw must hit it, so exactly 5
  // is a certain result here.
  for (int i = 0; i < 5; ++i) Monetization::ShowVideo();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 5);
}

TEST(FacadeSubscriptions, ChangesDuringARequestTakeEffectFromTheNextOne) {
  std::vector<std::string> order;
  Monetization::onHidingAds.Subscribe([&](const Types&) {
    order.push_back("a");
    // The size check lets only the first call subscribe. In the first Hide the size is 1 and
    // "late" is added but not run; in the second the size is 2, nothing is added, and both
    // handlers run.
    if (order.size() == 1) Monetization::onHidingAds.Subscribe([&](const Types&) { order.push_back("late"); });
  });
  Monetization::Hide({});
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  Monetization::Hide({});
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "late"}));
}

// ---------------------------------------------------------------- failing handlers

TEST(FacadeFailingHandlers, AreLoggedAndTheRequestGoesOn) {
  Monetization::onHidingAds.Subscribe([](const Types&) { throw std::runtime_error("hide broke"); }, "Broken");
  int hidden = 0;
  Monetization::onHidingAds.Subscribe([&](const Types&) { ++hidden; }, "Good");
  // A handler that throws counts as one that did not accept, so the request goes on to "Good",
  // whose Info line is checked at the end.
  Monetization::onRewardVideoShowing.Subscribe(
      [](const AdCallback&, const AdCallback&, const AdCallback&) -> bool { throw std::runtime_error("no video"); },
      "Broken");
  Monetization::onRewardVideoShowing.Subscribe(
      [](const AdCallback&, const AdCallback&, const AdCallback&) { return true; }, "Good");
  Monetization::onVideoValidate.Subscribe([]() -> bool { throw std::logic_error("cannot tell"); }, "Broken");
  // An int carries no message, unlike the std exceptions above, so its log line ends after
  // "failed". As the only subscriber it is certain to be drawn by Show.
  Monetization::onShowingAds.Subscribe([](const Types&) { throw 42; }, "Broken");

  Engine::LogCapture log;
  EXPECT_NO_THROW(Monetization::Hide({AdType::BANNER_TOP}));
  EXPECT_EQ(hidden, 1);
  EXPECT_NO_THROW(Monetization::ShowRewardVideo({}, {}, {}));
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  EXPECT_NO_THROW(Monetization::Show({AdType::BANNER_TOP}));

  // Each line holds the request, the subscriber's label and, where there is one, the exception's
  // text. The order follows the four calls above.
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Error),
            (Lines{"Monetization.Hide: Broken failed: hide broke", "Monetization.ShowRewardVideo: Broken failed: no video",
                   "Monetization.isVideoAvaiable: Broken failed: cannot tell", "Monetization.Show: Broken failed"}));
  EXPECT_EQ(LinesAt(log, Engine::LogLevel::Info), (Lines{"Show video reward, Good"}));
}

// ---------------------------------------------------------------- VideoRewardTest

void HoldFingers(int count) {
  std::vector<std::pair<int, Engine::Vector2>> fingers;
  // Touches get the ids 0 to count - 1 and distinct positions; three of them lie at x = 100, 150
  // and 200.
  for (int i = 0; i < count; ++i) fingers.push_back({i, Engine::Vector2(100.0f + 50.0f * i, 300.0f)});
  Engine::Input::FeedFingers(fingers);
}

TEST(VideoRewardTestComponent, AsksOnEveryTickWhileExactlyThreeTouchesAreDown) {
  int requests = 0;
  Monetization::onRewardVideoShowing.Subscribe(
      [&requests](const AdCallback& done, const AdCallback& skipped, const AdCallback& cancelled) {
        ++requests;
        // The component passes only a completion callback. The other two are empty, and calling an
        // empty std::function would throw.
        EXPECT_FALSE(skipped);
        EXPECT_FALSE(cancelled);
        done();
        return true;
      });
  Engine::Ref<Engine::SceneObject> probe = Engine::SceneObject::Create("RewardProbe");
  probe->AddComponent<VideoRewardTest>();
  probe->transform()->SetPosition({2, 3, 0});

  struct Step {
    int fingers;
    int frames;
    // A running total since the start of the test, not the number for this step: the first four
    // steps must leave it at 0, and five frames with three fingers bring it to 5.
    int requestsAfter;
  };
  // Lifting every finger in between, so no frame mixes old and new fingers.
  for (const Step& s : {Step{2, 3, 0}, Step{0, 2, 0}, Step{4, 3, 0}, Step{0, 2, 0}, Step{3, 5, 5}}) {
    for (int f = 0; f < s.frames; ++f) {
      // The touches are fed again before each frame so that the component's tick sees them held,
      // which is why it asks five times and not just once.
      HoldFingers(s.fingers);
      Engine::Runtime::Step(1 / 60.f);
    }
    EXPECT_EQ(requests, s.requestsAfter) << s.fingers << " fingers";
  }
  // The probe starts at y = 3 and each of the five requests completes at once, giving 3 + 5 = 8; x
  // and z must not move.
  EXPECT_EQ(probe->transform()->position(), Engine::Vector3(2, 8, 0)) << "one world unit up per completed video";
}

}  // namespace
