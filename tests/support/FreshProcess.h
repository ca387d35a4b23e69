#pragma once
// Every test of a test program finds the process as new, as it would if it
// ran alone: after each test (its fixture torn down), the engine is discarded
// without a quit notification, every process-wide object is put back as at
// start (platform/base/ProcessStatics.h: type registrations, settings
// assets, opened files, key material, asset folder and caches, the ad SDK's
// objects and handler lists, log and trace sinks, the random numbers, the
// sound switch), the program's classes are registered again, the
// environment variables are those the program started with (a test may set
// DISPLAY, say), and the persistent data directory is the program's own
// temporary folder again, emptied.
//
//   ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess(dataDir, &App::RegisterAllTypes));
//
// What a test keeps in statics of its own (a journal of hooks, a counter) its
// suite's fixture clears.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"

class FreshProcess : public ::testing::EmptyTestEventListener {
public:
  // `registerTypes` registers the program's classes, as main did at start.
  FreshProcess(std::string dataDir, void (*registerTypes)())
      : dataDir_(std::move(dataDir)), registerTypes_(registerTypes) {
    for (char** e = environ; e && *e; ++e) environment_.emplace_back(*e);
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    Engine::Runtime::Discard();
    Engine::ProcessStatics::Reset();
    registerTypes_();
    RestoreEnvironment();
    Engine::Application::SetPersistentDataPath(dataDir_);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec))
      std::filesystem::remove_all(entry.path(), ec);
  }

private:
  void RestoreEnvironment() {
    std::vector<std::string> now;
    for (char** e = environ; e && *e; ++e) now.emplace_back(*e);
    if (now == environment_) return;
    ::clearenv();
    for (const std::string& entry : environment_) {
      std::size_t eq = entry.find('=');
      if (eq != std::string::npos) ::setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
    }
  }

  std::string dataDir_;
  std::vector<std::string> environment_;
  void (*registerTypes_)();
};
