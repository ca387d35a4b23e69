// The preference store through its static operations, its file, and the
// slime-save tool reading and writing that same file.

#include <gtest/gtest.h>

#include <string>

#include "SaveFiles.h"
#include "persistence/Device.h"
#include "persistence/FileDelegate.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/PrefsCodec.h"
#include "platform/engine/Log.h"
#include "platform/os/Files.h"
#include "support/Succeeds.h"

using Engine::LogCapture;
using namespace Vesk;

namespace {

// The file that the store itself opens: the log line checked in the first test names this same
// path.
std::string PrefsPath() { return SaveFiles::Path("(PlayerPrefs).zu"); }

// A store with a value of every kind, awkward ones included.
void FillRichly(PrefsTables& t) {
  t.SetInt("coins", 42);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal
  // -2147483648 would have a wider type.
  t.SetInt("min", -2147483647 - 1);
  t.SetString("name", "Zoë \"the\" \\ スライム\n\t\x01");
  t.SetString("empty", "");
  t.SetFloat("volume", 0.1f);
  // The largest finite float, then the smallest subnormal one: the two ends where a text form with
  // too few digits or a careless range check would lose the value.
  t.SetFloat("big", 3.4028235e38f);
  t.SetFloat("tiny", 1e-45f);
  // Negative zero compares equal to zero, so a lost sign shows only in the text or through
  // signbit.
  t.SetFloat("negzero", -0.0f);
  t.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  t.SetBool("music", true);
  t.Quaternion.InitKey("turn", {0, 0, 0.70710677f, 0.70710677f});
  t.Vector2.InitKey("spot", {1.5f, -2});
  t.Vector3.InitKey("far", {1e10f, 123456.79f, 1e-7f});
  t.Sprite.InitKey("face", PrefsType::SpriteRef{{"sprites/slime.png"}});
  t.Sprite.InitKey("none", PrefsType::SpriteRef{});
  t.Color.InitKey("tint", {0.25f, 0.5f, 0.75f, 1});
  // The key "tint" is also in the Color table. Tables do not share keys, so both entries must
  // survive.
  t.Color32.InitKey("tint", {255, 128, 0, 255});
}

}  // namespace

TEST(PlayerPrefs, GetStoresTheDefaultAndLogsItsCreation) {
  // The line about a created key is written only at a suitable log level, so the level is set
  // before the first Get creates anything.
  Device::settings().logType = LogType::Info;
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
  // The key exists by now, so the new default 7 is ignored and the stored 5 comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 5);
  EXPECT_EQ(PlayerPrefs::instance()->Int.Keys, std::vector<std::string>{"a"});
  EXPECT_EQ(log.Count("[PlayerPrefs]Created key [a]"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("s", "x"), "x");
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 0.5f), 0.5f);
  EXPECT_TRUE(PlayerPrefs::GetBool("b", true));
  EXPECT_TRUE(PlayerPrefs::GetBool("b", false));
  EXPECT_EQ(log.Count("File Openned.\n" + PrefsPath()), 1);  // opened once

  // With the level at zero, creating a key must log nothing. The log is cleared first so that
  // earlier lines do not count.
  Device::settings().logType = static_cast<LogType>(0);
  log.Clear();
  PlayerPrefs::GetInt("quiet", 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PlayerPrefs, SetNeverReturnsTheInitialValue) {
  PlayerPrefs::SetInt("a", 3);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetBool("b", true);
  PlayerPrefs::SetString("s", "x");
  // Each Get passes a default that differs from the value set, so a Set that stored nothing would
  // show up here.
  EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 0), 2.5f);
  EXPECT_TRUE(PlayerPrefs::GetBool("b", false));
  EXPECT_EQ(PlayerPrefs::GetString("s", ""), "x");
  EXPECT_EQ(PlayerPrefs::instance()->Int.Values, std::vector<int32_t>{3});
}

TEST(PlayerPrefs, StaticsReachTheTablesTheirRulesName) {
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::SetString("k", "x");
  // One call removes the key from both the Int and the String table.
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));

  PlayerPrefs* p = PlayerPrefs::instance();
  p->Quaternion.InitKey("q", {});
  p->Color32.InitKey("c", {});
  p->Vector3.InitKey("v", {});
  // HasKey looks in neither the Quaternion nor the Color32 table, so a false answer does not prove
  // that the key is absent.
  EXPECT_FALSE(PlayerPrefs::HasKey("q"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_TRUE(PlayerPrefs::HasKey("v"));
  PlayerPrefs::DeleteKey("q");
  // DeleteKey and DeleteAll leave quaternions alone, while DeleteAll does clear Color32, although
  // HasKey cannot see it.
  EXPECT_TRUE(p->Quaternion.HasKey("q"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(p->Quaternion.HasKey("q"));
  EXPECT_FALSE(p->Color32.HasKey("c"));
  EXPECT_FALSE(p->Vector3.HasKey("v"));
}

TEST(PlayerPrefs, SaveWritesNowAndTheNextOpenReadsIt) {
  FillRichly(*PlayerPrefs::instance());
  PlayerPrefs::Save();
  // A second object read from the file, so the comparison is with what was saved and not with the
  // live store.
  std::shared_ptr<PlayerPrefs> back = File::Open<PlayerPrefs>("");
  EXPECT_EQ(back->ToJsonText(), PlayerPrefs::instance()->ToJsonText());
  // NaN is unequal even to itself, so it cannot be compared by value.
  EXPECT_TRUE(std::isnan(*back->Float.Item("nan")));
  EXPECT_TRUE(std::signbit(*back->Float.Item("negzero")));
  EXPECT_EQ(back->String.Item("name"), PlayerPrefs::instance()->String.Item("name"));
}

// The store's own text is the text of its field description (the tables as
// fields, each in its JSON form), byte for byte, both ways.
TEST(PlayerPrefs, OwnTextIsTheTextOfItsFields) {
  PlayerPrefs p;
  FillRichly(p);
  // Neither the key nor the value is valid UTF-8, so both writers must also agree on how bad bytes
  // are replaced.
  p.String.InitKey("bad\xFF", "utf8 \xC3");
  const Engine::TypeInfo* type = Engine::Types::Get<PlayerPrefs>();
  ASSERT_NE(type, nullptr);
  std::string own;
  PlayerPrefs::WriteSavedText(p, own);
  // Compact text with non-ASCII characters left as they are. The replace handler is needed because
  // nlohmann's default one throws on the bad bytes above.
  const std::string described =
      Engine::Types::WriteFields(*type, &p).dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
  EXPECT_EQ(own, described);

  // The same text is read through the field description and through the store's own reader, and
  // both must fill equal tables.
  PlayerPrefs viaFields;
  Engine::LoadContext ctx;
  ASSERT_TRUE(Succeeds(Engine::Types::ReadFields(*type, &viaFields, Engine::Json::parse(described), ctx)));
  PlayerPrefs viaOwn;
  ASSERT_TRUE(Succeeds(PlayerPrefs::ReadSavedText(own, viaOwn)));
  EXPECT_EQ(viaFields.ToJsonText(), viaOwn.ToJsonText());
}

// A file written through the store is shown by slime-save dump.
TEST(PlayerPrefs, SlimeSaveDumpShowsTheStoresFile) {
  FillRichly(*PlayerPrefs::instance());
  // The tool reads the file and not this process's memory, so the store must be saved before the
  // dump.
  PlayerPrefs::Save();
  SaveFiles::ToolOutcome o = SaveFiles::RunSaveTool("dump '" + PrefsPath() + "'");
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_EQ(o.output, PlayerPrefs::instance()->ToJsonText() + "\n");
}

// A file made by slime-save write opens through the store with the same values.
TEST(PlayerPrefs, FileMadeBySlimeSaveOpensWithTheSameValues) {
  // A separate object, so that the store itself is not opened before the tool has made its file.
  PlayerPrefs made;
  FillRichly(made);
  // Spaces and line breaks as a person would type them: the tool writes compact text.
  std::string typed = Engine::Json::parse(made.ToJsonText()).dump(2);
  SaveFiles::ToolOutcome w = SaveFiles::RunSaveTool("write '" + PrefsPath() + "'", typed);
  ASSERT_EQ(w.exitCode, 0) << w.output;

  LogCapture log;
  // The first use of the store in this test, and so the moment it opens the file written above.
  // The log capture must already be running to notice a failed read.
  PlayerPrefs* p = PlayerPrefs::instance();
  EXPECT_EQ(log.Count("Can't deserialize, file format not found.\nAttemping create another file... "), 0);
  EXPECT_EQ(p->ToJsonText(), made.ToJsonText());
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 42);
  EXPECT_EQ(PlayerPrefs::GetString("name", ""), *made.String.Item("name"));
  EXPECT_EQ(p->Color32.Item("tint")->g, 128);
}
