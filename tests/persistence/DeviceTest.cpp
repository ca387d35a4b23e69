// The device settings: the asset's fields, the flag bits, and the paths of
// saved files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "persistence/Device.h"
#include "persistence/PlayerPrefs.h"
#include "platform/engine/Application.h"

using Vesk::Device;
using Vesk::LogType;
using Vesk::SaveEvent;

TEST(Device, ConstructorValues) {
  // A separately constructed object holds the built-in values, whatever the settings asset says.
  Device d;
  EXPECT_EQ(static_cast<int>(d.logType), 0);
  EXPECT_EQ(d.saveEvent, SaveEvent::OnQuit);
  EXPECT_EQ(d.fileDirectory, "/Vesk/File/Files");
  EXPECT_EQ(d.fileType, ".zu");
  EXPECT_TRUE(d.encrypt());
}

// The settings asset is read into the fields of the same names.
TEST(Device, SettingsComeFromTheAsset) {
  std::ifstream in(std::string(SLIME_ASSET_DIR) + "/resources/Device.json");
  auto asset = Engine::Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  const Device& d = Device::settings();
  // Both accessors must give the same object, so a change made through one is seen through the
  // other.
  EXPECT_EQ(&d, Device::instance());
  EXPECT_EQ(static_cast<int>(d.logType), asset["logType"].get<int>());
  EXPECT_EQ(static_cast<int>(d.saveEvent), asset["saveEvent"].get<int>());
  EXPECT_EQ(d.fileDirectory, asset["fileDirectory"].get<std::string>());
  EXPECT_EQ(d.fileType, asset["fileType"].get<std::string>());
}

TEST(Device, SingleBitsAreTested) {
  struct Row {
    int logType, saveEvent;
    bool info, error, pause;
  };
  // Bit 1 of logType turns on info and bit 2 errors; bit 1 of saveEvent turns on saving at pause.
  // Type 3 therefore gives both, and an equality test would fail there. The extra bit in 7
  // disturbs nothing, and 4 alone turns on neither.
  const Row rows[] = {{0, 0, false, false, false}, {1, 1, true, false, true}, {2, 0, false, true, false},
                      {3, 1, true, true, true},    {7, 3, true, true, true},  {4, 2, false, false, false}};
  for (const Row& r : rows) {
    Device d;
    d.logType = static_cast<LogType>(r.logType);
    d.saveEvent = static_cast<SaveEvent>(r.saveEvent);
    EXPECT_EQ(d.InfoOn(), r.info) << r.logType;
    EXPECT_EQ(d.ErrorOn(), r.error) << r.logType;
    EXPECT_EQ(d.SaveOnPause(), r.pause) << r.saveEvent;
  }
}

TEST(Device, EveryPathIsInThePersistentDataDirectory) {
  const std::string data = Engine::Application::persistentDataPath();
  // The directory argument does not affect the result, not even when it is an absolute path.
  for (const std::string& dir : {std::string(), Device::settings().fileDirectory, std::string("sub"),
                                 std::string("/elsewhere")})
    EXPECT_EQ(Device::path(dir), data) << dir;
  EXPECT_EQ(Device::filePath("notes.txt"), data + "/notes.txt");
  // The typed form builds the name from the type in parentheses plus fileType, while the string
  // form above appends its name unchanged.
  EXPECT_EQ(Device::filePath<Vesk::PlayerPrefs>(), data + "/(PlayerPrefs)" + Device::settings().fileType);
  Device::settings().fileDirectory = "/moved";  // moves nothing
  EXPECT_EQ(Device::filePath<Vesk::PlayerPrefs>(), data + "/(PlayerPrefs)" + Device::settings().fileType);
  // fileType is read again at each call, so emptying it in the shared settings drops the suffix
  // from the next path.
  Device::settings().fileType = "";
  EXPECT_EQ(Device::filePath<Vesk::PlayerPrefs>(), data + "/(PlayerPrefs)");
}

TEST(Device, JoinAddsOneSeparator) {
  EXPECT_EQ(Device::Join("/a", "b"), "/a/b");
  EXPECT_EQ(Device::Join("/a/", "b"), "/a/b");
  // An empty directory adds no separator, so the name stays relative instead of becoming "/b".
  EXPECT_EQ(Device::Join("", "b"), "b");
}
