#pragma once
// Runs one job on a worker thread and waits for it.
//
//   if (Status s = Threads::RunAndJoin([&] { SaveTheFile(); }); !s) Log::Error(s.error().message);
//
// The caller blocks until the job has ended, so the job may use the caller's
// locals. An exception that leaves the job is caught on the worker thread
// (it never ends the process) and reported as an error with its text. Where
// no thread can be started (a build without threads, or the system refuses
// one) the job runs on the calling thread instead, with the same guarantee.

#include <functional>

#include "platform/base/Result.h"

namespace Engine {

class Threads {
public:
  static Status RunAndJoin(const std::function<void()>& job);
};

}  // namespace Engine
