// Settings assets: loaded by class name from resources/NAME.json once per
// process; a missing file loads nothing quietly, a bad one is logged with the
// file and the field and is not kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

using namespace Engine;

namespace {

// A small settings type is loaded through Resources::Load to show what is kept, what falls back to
// defaults and what is logged. Reflect ties the names in the JSON to the members, and the type
// must be registered before a load can fill it. The name passed to Load picks the file under the
// asset root, so several files can fill this one type.
class Knobs : public ScriptableObject {
public:
  static void Reflect(TypeBuilder<Knobs>& t) {
    // The order of these calls is the order in which WriteFields puts the fields out.
    t.Field("level", &Knobs::level);
    t.Field("gain", &Knobs::gain);
    t.Field("label", &Knobs::label);
  }
  int level = 0;
  float gain = 1;
  std::string label = "default";
};

class EngineResources : public testing::Test {
protected:
  // One test points Assets::Root() at a temporary folder, so the root is set again before each
  // test.
  void SetUp() override {
    EngineFixture::UseFixtureAssets();
    Types::Register<Knobs>("Knobs");
  }
};

TEST_F(EngineResources, LoadsTheNamedFileOnceForTheProcess) {
  Knobs* k = Resources::Load<Knobs>("Knobs");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->level, 3);
  EXPECT_FLOAT_EQ(k->gain, 0.5f);
  EXPECT_EQ(k->label, "loud");
  EXPECT_EQ(k->name, "Knobs");
  // The file says 3. If the second Load read it again into this object, the 9 would be lost.
  k->level = 9;
  EXPECT_EQ(Resources::Load<Knobs>("Knobs"), k) << "the same object, not read again";
  EXPECT_EQ(k->level, 9);
}

TEST_F(EngineResources, FieldsMissingFromTheFileKeepTheirDefaults) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "slime-resources-test";
  std::filesystem::create_directories(dir / "resources");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(dir / "resources" / "Knobs.json") << R"({ "gain": 2 })";
  Assets::Root() = dir.string();
  Knobs* k = Resources::Load<Knobs>("Knobs");
  ASSERT_NE(k, nullptr);
  // A Knobs kept from the fixture folder would show level 3 here, so this also proves that the new
  // file was read.
  EXPECT_EQ(k->level, 0);
  EXPECT_FLOAT_EQ(k->gain, 2);
  EXPECT_EQ(k->label, "default");
  std::filesystem::remove_all(dir);
}

TEST_F(EngineResources, AMissingFileLoadsNothingAndLogsNothing) {
  LogCapture log;
  EXPECT_EQ(Resources::Load<Knobs>("NoSuchKnobs"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EngineResources, ABadFileIsLoggedWithTheFileAndTheFieldAndNotKept) {
  struct Case {
    const char* name;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"BadKnobs", {"resources/BadKnobs.json", "'gain'", "\"half\""}},
      {"Malformed", {"resources/Malformed.json", "malformed JSON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row starts the line counts from zero.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Knobs>(c.name), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    for (auto& m : c.mentions) EXPECT_NE(log.Lines()[0].text.find(m), std::string::npos) << log.Lines()[0].text;
    // Not cached: the next read tries again (and fails again).
    EXPECT_EQ(Resources::Load<Knobs>(c.name), nullptr);
    // A second line in the log shows that the file was tried again. A remembered failure would
    // have left the count at 1.
    EXPECT_EQ(log.Lines().size(), 2u);
  }
}

TEST_F(EngineResources, WriteFieldsGivesTheFieldsInDeclarationOrder) {
  Knobs* k = Resources::Load<Knobs>("Knobs");
  ASSERT_NE(k, nullptr);
  // ErasePtr drops the static type, so the type description passed with it has to be the one for
  // Knobs.
  Json j = Types::WriteFields(*Types::Get<Knobs>(), ErasePtr(k));
  EXPECT_EQ(j.dump(), R"({"level":3,"gain":0.5,"label":"loud"})");
}

}  // namespace
