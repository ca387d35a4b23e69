// Test main: registers every class with the type registry, points the
// persistent data directory at a fresh temporary folder, and runs the tests,
// each of them in the process as it was at start (FreshProcess.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Registration.h"
#include "platform/engine/Application.h"
#include "support/FreshProcess.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "slime-test-XXXXXX").string();
  if (char* dir = mkdtemp(tmpl.data())) {
    Engine::Application::SetPersistentDataPath(dir);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess(dir, &App::RegisterAllTypes));
  }
  App::RegisterAllTypes();
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(Engine::Application::persistentDataPath(), ec);
  return rc;
}
