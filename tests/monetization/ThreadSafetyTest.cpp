// Subscribing to and unsubscribing from the facade's lists from several
// threads at once loses no subscription and removes exactly the ones asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "monetization/Monetization.h"

using Vesk::AdType;
using Vesk::Monetization;

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 400;

void PlainVideo() {}

TEST(FacadeThreadSafety, ConcurrentChangesLoseNothing) {
  // Each thread subscribes kPerThread hide handlers that report their own id
  // and unsubscribes every other one again by its token; it also adds
  // predicates that report their id, and subscribes and unsubscribes a plain
  // function in between. A reader keeps walking the lists meanwhile.
  std::set<int> expectedHidden;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 1; i < kPerThread; i += 2) expectedHidden.insert(t * kPerThread + i);

  std::mutex mutex;
  std::set<int> hidden;
  std::vector<int> asked;

  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      auto list = Monetization::onVideoValidate.Load();
      for (const auto& h : *list) EXPECT_TRUE(static_cast<bool>(h.call));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t, &mutex, &hidden, &asked] {
      for (int i = 0; i < kPerThread; ++i) {
        int id = t * kPerThread + i;
        auto token = Monetization::onHidingAds.Subscribe([id, &mutex, &hidden](const std::vector<AdType>&) {
          std::lock_guard<std::mutex> lock(mutex);
          hidden.insert(id);
        });
        Monetization::onVideoValidate.Subscribe([id, &asked] {
          asked.push_back(id);  // called on the main thread only, after the writers
          return false;
        });
        Monetization::onVideoShowing.Subscribe(&PlainVideo);
        if (i % 2 == 0) {
          EXPECT_TRUE(Monetization::onHidingAds.Unsubscribe(token));
        }
        EXPECT_TRUE(Monetization::onVideoShowing.Unsubscribe(&PlainVideo));
      }
    });
  }
  for (auto& w : writers) w.join();
  done = true;
  reader.join();

  EXPECT_EQ(Monetization::onVideoShowing.Count(), 0u);
  EXPECT_EQ(Monetization::onHidingAds.Count(), expectedHidden.size());
  Monetization::Hide({AdType::BANNER_TOP});
  EXPECT_EQ(hidden, expectedHidden) << "exactly the handlers not unsubscribed remain";

  ASSERT_EQ(Monetization::onVideoValidate.Count(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_FALSE(Monetization::isVideoAvaiable());
  ASSERT_EQ(asked.size(), static_cast<size_t>(kThreads * kPerThread));
  std::vector<int> sorted = asked;
  std::sort(sorted.begin(), sorted.end());
  for (int n = 0; n < kThreads * kPerThread; ++n) ASSERT_EQ(sorted[static_cast<size_t>(n)], n) << "each once";
  // Each thread's subscriptions keep that thread's order.
  std::vector<int> last(kThreads, -1);
  for (int id : asked) {
    int t = id / kPerThread;
    EXPECT_GT(id, last[static_cast<size_t>(t)]);
    last[static_cast<size_t>(t)] = id;
  }
}

}  // namespace
