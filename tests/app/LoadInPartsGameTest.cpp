// Two whole games of the real scene by the autoplay player, the scene's loads
// carried out at once (as the desktop and headless programs do) or in the
// smallest parts before the frame that would have done them (as the page
// does, its start's wake-ups held for a while as well): the same trace line
// for line, the same log, the same frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "persistence/TempDir.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "support/Succeeds.h"

namespace {

struct Played {
  std::vector<std::string> trace, log;
  int frames = 0, loadParts = 0;
};

// Carries the requested load out a step at a time.
void LoadInParts(Played& out) {
  Engine::Result<bool> done = false;
  while (done && !*done) {
    done = Engine::SceneManager::ContinueLoad(0);
    ++out.loadParts;
    ASSERT_TRUE(done) << done.error().message;
  }
}

// Plays in `dataDir`, emptied first.
Played Play(bool inParts, const std::string& dataDir) {
  Played out;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) std::filesystem::remove_all(entry.path());
  App::StartSettings settings;
  settings.assetDir = SLIME_ASSET_DIR;
  settings.dataDir = dataDir;
  settings.autoplayGames = 2;
  App::Prepare(settings);
  const int sink = Engine::Log::AddSink([&out](Engine::LogLevel, const std::string& text) { out.log.push_back(text); });
  Engine::Trace::SetSink([&out](const Engine::Trace::Json& j) { out.trace.push_back(j.dump()); });
  Engine::Trace::enabled = true;
  App::Drivers drivers;
  if (!inParts) {
    EXPECT_TRUE(Succeeds(App::StartGame(settings, drivers)));
  } else {
    EXPECT_TRUE(Succeeds(App::BeginGame(settings, App::SceneLoad::InParts)));
    Engine::SceneManager::HoldWakeUps(true);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(Engine::SceneManager::ContinueLoad(0));
    Engine::SceneManager::HoldWakeUps(false);
    LoadInParts(out);
    EXPECT_TRUE(Succeeds(App::AttachDrivers(settings, drivers)));
  }
  for (; out.frames < 60 * 300 && !drivers.Done(); ++out.frames) {
    if (inParts && Engine::SceneManager::HasPendingLoad()) LoadInParts(out);
    EXPECT_TRUE(Succeeds(Engine::Runtime::Step(1.0f / 60, nullptr)));
  }
  for (int i = 0; i < 120; ++i, ++out.frames) {  // the third game's start
    if (inParts && Engine::SceneManager::HasPendingLoad()) LoadInParts(out);
    EXPECT_TRUE(Succeeds(Engine::Runtime::Step(1.0f / 60, nullptr)));
  }
  EXPECT_TRUE(drivers.Done()) << "the games did not end in " << out.frames << " frames";
  App::StopGame();
  Engine::Trace::enabled = false;
  Engine::Trace::SetSink(nullptr);
  Engine::Log::RemoveSink(sink);
  return out;
}

TEST(LoadInPartsGame, TwoGamesWithTheLoadsInPartsAreTheGamesWithTheLoadsAtOnce) {
  TempDir data;
  Played once = Play(false, data.Path());
  // The second run finds the process as the first did (settings assets,
  // singletons, the stretcher's picture index).
  Engine::Runtime::Discard();
  Engine::ProcessStatics::Reset();
  Played parts = Play(true, data.Path());
  EXPECT_EQ(parts.frames, once.frames);
  for (size_t i = 0; i < std::min(once.trace.size(), parts.trace.size()); ++i)
    ASSERT_EQ(parts.trace[i], once.trace[i]) << "trace line " << i;
  EXPECT_EQ(parts.trace.size(), once.trace.size());
  EXPECT_EQ(parts.log, once.log);
  int scenes = 0;
  for (const std::string& line : once.trace) scenes += line.find("\"event\":\"scene\"") != std::string::npos;
  EXPECT_EQ(scenes, 3) << "the start and two restarts";
  EXPECT_GT(parts.loadParts, 3 * 100) << "each load took many parts";
}

}  // namespace
