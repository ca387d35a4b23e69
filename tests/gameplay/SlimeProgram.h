#pragma once
// Runs the built `slime` program as a child process, for tests of what the
// program does as a whole (exit status, messages, the trace file).
//
//   SlimeRun r = RunSlime("--headless --autoplay --games 1 --trace '" + TestFile("t.jsonl") + "'");
//   EXPECT_EQ(r.exitCode, 0) << r.err;
//   auto lines = ReadTrace(TestFile("t.jsonl"));
//
// Scratch files live in the test's persistent data folder (removed at the
// end of the test run); the child gets its own data folder inside it.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Application.h"

namespace SlimeTest {

struct SlimeRun {
  int exitCode = -1;  // -1: ended by a signal
  std::string out, err;
};

inline std::string SlimeBinary() { return std::string(SLIME_BINARY_DIR) + "/slime"; }

inline std::string TestFile(const std::string& name) {
  return (std::filesystem::path(Engine::Application::persistentDataPath()) / name).string();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline SlimeRun RunSlime(const std::string& args) {
  const std::string out = TestFile("slime.out"), err = TestFile("slime.err"), data = TestFile("child-data");
  std::filesystem::create_directories(data);
  std::string command = "'" + SlimeBinary() + "' --no-colour --data-dir '" + data + "' " + args + " > '" + out +
                        "' 2> '" + err + "' < /dev/null";
  int status = std::system(command.c_str());
  SlimeRun r;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

// The JSON lines of a trace file.
inline std::vector<nlohmann::ordered_json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

}  // namespace SlimeTest
