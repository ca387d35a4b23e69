#include "platform/os/Threads.h"

#include <system_error>
#include <thread>

#include "platform/base/Catch.h"

namespace Engine {

Status Threads::RunAndJoin(const std::function<void()>& job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web build without threads: the job runs here, with the same guarantees.
  return Catch(job);
#else
  Status result;
  std::thread worker;
  try {
    worker = std::thread([&] { result = Catch(job); });
  } catch (const std::system_error&) {
    // No thread could be started: run the job here.
    result = Catch(job);
  }
  if (worker.joinable()) worker.join();
  return result;
#endif
}

Worker::Worker(std::function<void()> job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static_cast<void>(Catch(job));
#else
  try {
    thread_ = std::thread([job] { static_cast<void>(Catch(job)); });
  } catch (const std::system_error&) {
    static_cast<void>(Catch(job));
  }
#endif
}

Worker& Worker::operator=(Worker&& other) noexcept {
  if (this != &other) {
    Join();
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void Worker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace Engine
