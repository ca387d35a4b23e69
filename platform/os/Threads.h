#pragma once
// Runs one job on a worker thread and waits for it.
//
//   std::string error;
//   if (!Threads::RunAndJoin([&] { SaveTheFile(); }, error)) Log::Error(error);
//
// The caller blocks until the job has ended, so the job may use the caller's
// locals. An exception that leaves the job is caught on the worker thread
// (it never ends the process) and reported as a failure with its text. Where
// no thread can be started (a build without threads, or the system refuses
// one) the job runs on the calling thread instead, with the same guarantee.

#include <functional>
#include <string>

namespace Engine {

class Threads {
public:
  static bool RunAndJoin(const std::function<void()>& job, std::string& error);
};

}  // namespace Engine
