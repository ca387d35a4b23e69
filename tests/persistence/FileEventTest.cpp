// The handler lists of FileDelegate's events: subscription order, removal by
// token, and no lost change when several threads subscribe and unsubscribe
// at once.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "persistence/FileDelegate.h"

using Vesk::FileDelegate;
using Token = decltype(FileDelegate::onQuit)::Token;

TEST(FileEvent, HandlersRunInSubscriptionOrderUntilUnsubscribed) {
  FileDelegate* d = FileDelegate::instance();
  std::vector<int> calls;
  auto a = d->onPause.Subscribe([&](bool p) { calls.push_back(p ? 1 : -1); });
  auto b = d->onPause.Subscribe([&](bool p) { calls.push_back(p ? 2 : -2); });
  EXPECT_EQ(d->onPause.Subscribe(nullptr), 0u);
  d->OnApplicationPause(true);
  d->OnApplicationPause(false);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, -1, -2}));
  EXPECT_TRUE(d->onPause.Unsubscribe(a));
  EXPECT_FALSE(d->onPause.Unsubscribe(a));
  EXPECT_FALSE(d->onPause.Unsubscribe(Token{0}));
  calls.clear();
  d->OnApplicationPause(true);
  EXPECT_EQ(calls, std::vector<int>{2});
  EXPECT_TRUE(d->onPause.Unsubscribe(b));
  d->OnApplicationQuit();  // an event with no handlers
  EXPECT_EQ(d->onPause.Count(), 0u);
}

// A handler that unsubscribes itself during a raise still ran once, and the
// others of that raise still run.
TEST(FileEvent, UnsubscribingDuringARaise) {
  FileDelegate* d = FileDelegate::instance();
  int first = 0, second = 0;
  Token self = 0;
  self = d->onQuit.Subscribe([&] {
    ++first;
    d->onQuit.Unsubscribe(self);
  });
  d->onQuit.Subscribe([&] { ++second; });
  d->OnApplicationQuit();
  d->OnApplicationQuit();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

// Eight threads each subscribe 400 handlers and unsubscribe every other one
// of their own while the others do the same; every kept subscription must be
// there, exactly once, and every removed one gone.
TEST(FileEvent, ConcurrentChangesAreNeverLost) {
  FileDelegate* d = FileDelegate::instance();
  constexpr int kThreads = 8, kEach = 400;
  std::mutex mutex;
  std::multiset<int> called;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      std::vector<Token> tokens;
      for (int i = 0; i < kEach; ++i) {
        int id = t * kEach + i;
        tokens.push_back(d->onQuit.Subscribe([&, id] {
          std::lock_guard lock(mutex);
          called.insert(id);
        }));
        if (i % 2 == 1) {
          EXPECT_TRUE(d->onQuit.Unsubscribe(tokens[static_cast<std::size_t>(i - 1)]));
        }
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(d->onQuit.Count(), static_cast<std::size_t>(kThreads * kEach / 2));
  d->OnApplicationQuit();
  std::multiset<int> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 1; i < kEach; i += 2) expected.insert(t * kEach + i);
  EXPECT_EQ(called, expected);
}
