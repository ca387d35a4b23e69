#include "platform/os/Threads.h"

#include <exception>
#include <system_error>
#include <thread>

namespace Engine {
namespace {

// Runs the job and turns anything it throws into an error text.
bool RunGuarded(const std::function<void()>& job, std::string& error) {
  try {
    job();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  if (error.empty()) error = "unknown error";
  return false;
}

}  // namespace

bool Threads::RunAndJoin(const std::function<void()>& job, std::string& error) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web build without threads: the job runs here, with the same guarantees.
  return RunGuarded(job, error);
#else
  bool ok = false;
  std::string jobError;
  std::thread worker;
  try {
    worker = std::thread([&] { ok = RunGuarded(job, jobError); });
  } catch (const std::system_error&) {
    // No thread could be started: run the job here.
    ok = RunGuarded(job, jobError);
  }
  if (worker.joinable()) worker.join();
  if (!ok) error = jobError;
  return ok;
#endif
}

}  // namespace Engine
