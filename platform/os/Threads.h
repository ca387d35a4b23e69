#pragma once
// Worker threads.
//
// RunAndJoin runs one job on a worker thread and waits for it:
//
//   if (Status s = Threads::RunAndJoin([&] { SaveTheFile(); }); !s) Log::Error(s.error().message);
//
// The caller blocks until the job has ended, so the job may use the caller's
// locals. An exception that leaves the job is caught on the worker thread
// (it never ends the process) and reported as an error with its text.
//
// A Worker runs one job beside the caller, from its making to its end:
//
//   Worker warm([] { PrepareSomething(); });   // started now
//   ...                                        // the caller goes on meanwhile
//   warm.Join();                               // or when `warm` is destroyed
//
// Its job must take only what outlives it (by value, or statics). An
// exception that leaves the job is caught on the worker thread and dropped:
// a Worker's job reports nothing, so it must leave whatever it could not do
// for a later caller to meet.
//
// Where no thread can be started (a build without threads, or the system
// refuses one) the job runs on the calling thread instead, with the same
// guarantees.

#include <functional>
#include <thread>

#include "platform/base/Result.h"

namespace Engine {

class Threads {
public:
  static Status RunAndJoin(const std::function<void()>& job);
};

class Worker {
public:
  explicit Worker(std::function<void()> job);
  ~Worker() { Join(); }
  Worker(Worker&&) = default;
  Worker& operator=(Worker&& other) noexcept;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Waits for the job to end; at once when it has ended or was joined.
  void Join();

private:
  std::thread thread_;
};

}  // namespace Engine
