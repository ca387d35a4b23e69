// A job run beside its caller (Engine::Worker): it runs on a thread of its
// own, is waited for when joined or destroyed, and nothing that escapes it
// ends the process.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/os/Threads.h"

using Engine::Worker;

TEST(Worker, RunsTheJobOnAnotherThreadUntilJoined) {
  std::thread::id ran;
  std::atomic<bool> done{false};
  Worker w([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ran = std::this_thread::get_id();
    done = true;
  });
  w.Join();
  EXPECT_TRUE(done);
  EXPECT_NE(ran, std::this_thread::get_id());
  w.Join();  // a second join returns at once
}

TEST(Worker, GoingAwayWaitsForTheJob) {
  std::atomic<int> finished{0};
  {
    Worker a([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
    });
    Worker b([&] { ++finished; });
    a = std::move(b);  // the job that was `a` is waited for first
    EXPECT_GE(finished.load(), 1);
  }
  EXPECT_EQ(finished.load(), 2);
}

TEST(Worker, AnEscapingErrorIsDroppedNotFatal) {
  Worker([] { throw std::runtime_error("no key"); }).Join();
  Worker([] { throw 7; }).Join();
  std::atomic<bool> after{false};
  Worker([&] { after = true; }).Join();
  EXPECT_TRUE(after);
}
