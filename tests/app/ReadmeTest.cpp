// The README's examples, taken from the README itself so that they cannot
// drift from the program: every `build/slime` command of its shell blocks
// runs and succeeds, the input script under "Input scripts" plays a whole
// game, the trace examples have the keys the trace writes, and every
// script and folder it (or ARCHITECTURE.md) names exists.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/SlimeProgram.h"

namespace {

using namespace SlimeTest;

const std::string kRoot = SLIME_FIXTURE_DIR "/../..";

struct Block {
  std::string language;
  std::string section;  // the heading above it
  std::vector<std::string> lines;
};

// The fenced blocks of the README, in order.
std::vector<Block> Blocks() {
  std::istringstream in(ReadFile(kRoot + "/README.md"));
  std::vector<Block> blocks;
  std::string section;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      if (!inside) blocks.push_back({line.substr(3), section, {}});
      inside = !inside;
    } else if (inside) {
      blocks.back().lines.push_back(line);
    } else if (line.rfind("#", 0) == 0) {
      section = line.substr(line.find(' ') + 1);
    }
  }
  return blocks;
}

std::vector<std::string> Lines(const std::string& language, const std::string& section = "") {
  std::vector<std::string> out;
  for (const Block& b : Blocks())
    if (b.language == language && (section.empty() || b.section == section))
      out.insert(out.end(), b.lines.begin(), b.lines.end());
  return out;
}

std::string WithoutComment(const std::string& line) {
  std::string s = line.substr(0, line.find(" #"));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The README's input script, written where its commands expect "play.txt".
std::string WriteInputScript() {
  std::string text;
  for (const std::string& line : Lines("text", "Input scripts")) text += line + "\n";
  std::string path = TestFile("play.txt");
  WriteFile(path, text);
  return path;
}

TEST(Readme, ItsInputScriptPlaysAWholeGame) {
  std::vector<std::string> script = Lines("text", "Input scripts");
  ASSERT_FALSE(script.empty()) << "no input script under 'Input scripts'";
  const std::string trace = TestFile("readme.jsonl");
  SlimeRun r = RunSlime("--headless --script '" + WriteInputScript() + "' --trace '" + trace + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> shown;
  for (auto& j : ReadTrace(trace))
    if (j["event"] == "activate") shown.push_back(j["object"]);
  for (const char* step : {"Water", "Borax", "Spoon", "Brass", "ColorBottle", "ColorBottleRainBow", "Dragger",
                           "SlimeResult", "Restart"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), step), shown.end()) << step << " was never shown";
}

TEST(Readme, EveryGameCommandOfItsShellBlocksSucceeds) {
  const std::string script = WriteInputScript();
  int ran = 0;
  for (const std::string& line : Lines("sh")) {
    std::string command = WithoutComment(line);
    if (command.rfind("build/slime", 0) != 0) continue;
    SCOPED_TRACE(command);
    std::string args = command.substr(std::string("build/slime").size());
    args = std::regex_replace(args, std::regex(" play\\.txt"), " '" + script + "'");
    args = std::regex_replace(args, std::regex(" out\\.jsonl"), " '" + TestFile("out.jsonl") + "'");
    args = std::regex_replace(args, std::regex("--screenshots shots"), "--screenshots '" + TestFile("shots") + "'");
    SlimeRun r = RunSlime(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ++ran;
  }
  EXPECT_GE(ran, 4) << "the README's headless commands were not found";
}

// The trace examples carry the keys the trace writes for their event, and
// the README's list of events names each event a whole game writes.
TEST(Readme, ItsTraceExamplesAndEventListMatchTheTrace) {
  const std::string trace = TestFile("whole.jsonl");
  SlimeRun r = RunSlime("--headless --autoplay --trace '" + trace + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::set<std::string>> keys;  // event -> its keys
  for (auto& j : ReadTrace(trace))
    for (auto& [k, v] : j.items()) keys[j["event"]].insert(k);

  std::vector<std::string> examples = Lines("json");
  ASSERT_FALSE(examples.empty());
  for (const std::string& line : examples) {
    SCOPED_TRACE(line);
    nlohmann::json j = nlohmann::json::parse(line);
    std::set<std::string> have;
    for (auto& [k, v] : j.items()) have.insert(k);
    EXPECT_EQ(have, keys[j["event"]]);
  }
  const std::string readme = ReadFile(kRoot + "/README.md");
  const std::string events = readme.substr(readme.find("Events: "));
  for (auto& [event, k] : keys) EXPECT_NE(events.find("`" + event + "`"), std::string::npos) << event;
}

// The scripts and folders the README and ARCHITECTURE.md name are there.
TEST(Readme, ThePathsItNamesExist) {
  const std::string readme = ReadFile(kRoot + "/README.md") + ReadFile(kRoot + "/ARCHITECTURE.md");
  // A path of the source tree, not the tail of another ("build-web/site").
  std::regex path("(?:^|[\\s`(])((?:tools|bench|tests|packaging|web|assets)/[A-Za-z0-9_./-]*[A-Za-z0-9_])");
  int checked = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), path); it != std::sregex_iterator(); ++it) {
    const std::string p = (*it)[1].str();
    EXPECT_TRUE(std::filesystem::exists(kRoot + "/" + p)) << p;
    if (p.size() > 3 && p.substr(p.size() - 3) == ".sh") {
      EXPECT_EQ(std::filesystem::status(kRoot + "/" + p).permissions() & std::filesystem::perms::owner_exec,
                std::filesystem::perms::owner_exec)
          << p << " is not executable";
    }
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

}  // namespace
