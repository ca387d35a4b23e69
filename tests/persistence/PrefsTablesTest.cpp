// The preference tables: key rules of one table, the store's operations
// across the ten tables, and their JSON form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SaveFiles.h"
#include "persistence/PrefsTables.h"
#include "platform/engine/Log.h"
#include "support/Succeeds.h"

using SaveFiles::ReadFixture;
using Vesk::PrefsTables;
using namespace Vesk::PrefsType;

namespace {

// Puts `key` into every one of the ten tables.
void FillEveryTable(PrefsTables& t, const std::string& key) {
  // Goes through InitKey for all ten tables, because the store's Set and Get calls used in these
  // tests cover only Int, String, Float and Bool.
  t.Int.InitKey(key, 1);
  t.String.InitKey(key, "s");
  t.Float.InitKey(key, 1.5f);
  t.Bool.InitKey(key, true);
  t.Quaternion.InitKey(key, Engine::Quaternion(0, 0, 1, 0));
  t.Vector2.InitKey(key, {1, 2});
  t.Vector3.InitKey(key, {1, 2, 3});
  t.Sprite.InitKey(key, SpriteRef{{"sprites/slime.png"}});
  t.Color.InitKey(key, {0.25f, 0.5f, 0.75f, 1});
  t.Color32.InitKey(key, {1, 2, 3, 4});
}

}  // namespace

TEST(KeyValuePair, InitKeyAddsOnlyAbsentKeys) {
  IntPrefs t;
  t.InitKey("a", 5);
  // The key is present, so its value stays 5. InitKey is not a way to overwrite.
  t.InitKey("a", 7);
  t.InitKey("A", 9);  // case matters
  EXPECT_EQ(t.Keys, (std::vector<std::string>{"a", "A"}));
  EXPECT_EQ(t.Values, (std::vector<int32_t>{5, 9}));
}

TEST(KeyValuePair, ItemReadAndWrite) {
  IntPrefs t;
  // An absent key reads as an empty optional, which keeps it apart from a stored 0.
  EXPECT_FALSE(t.Item("a").has_value());
  // SetItem changes only keys that exist and tells by its result whether it did. Adding is left to
  // InitKey.
  EXPECT_FALSE(t.SetItem("a", 3));  // adds nothing
  EXPECT_TRUE(t.Keys.empty());
  t.InitKey("a", 1);
  EXPECT_TRUE(t.SetItem("a", 3));
  EXPECT_EQ(t.Item("a"), 3);
}

// With a key made to appear twice through the public lists: the write sets
// both, the read returns the first, Delete removes the last.
TEST(KeyValuePair, DuplicateKeysMadeByHand) {
  // InitKey would refuse the second "k", so the lists are assigned directly. Keys and Values are
  // parallel: entry i of one belongs to entry i of the other.
  IntPrefs t;
  t.Keys = {"k", "x", "k"};
  t.Values = {1, 2, 3};
  t.SetItem("k", 9);
  EXPECT_EQ(t.Values, (std::vector<int32_t>{9, 2, 9}));
  // Distinct values again, since after the write above the first and the last "k" could not be
  // told apart.
  t.Values = {1, 2, 3};
  EXPECT_EQ(t.Item("k"), 1);
  // The entry at index 2 goes from both lists, which leaves values 1 and 2. The earlier "k" is
  // still found afterwards.
  t.Delete("k");
  EXPECT_EQ(t.Keys, (std::vector<std::string>{"k", "x"}));
  EXPECT_EQ(t.Values, (std::vector<int32_t>{1, 2}));
}

// Lists made inconsistent by hand never lead to a read or write past the end.
TEST(KeyValuePair, ShortValueListIsNotOverrun) {
  // "b" is at index 1 but there is only one value, so a lookup that trusted the key's index would
  // reach past the end of Values.
  IntPrefs t;
  t.Keys = {"a", "b"};
  t.Values = {1};
  EXPECT_FALSE(t.Item("b").has_value());
  EXPECT_FALSE(t.SetItem("b", 5));
  // The key goes although it has no value to take with it, and the value of "a" must not be
  // removed in its place.
  t.Delete("b");
  EXPECT_EQ(t.Keys, std::vector<std::string>{"a"});
  EXPECT_EQ(t.Values, std::vector<int32_t>{1});
}

TEST(KeyValuePair, EmptyTableAndClear) {
  StringPrefs t;
  EXPECT_FALSE(t.HasKey("a"));
  // Deleting from an empty table does nothing.
  t.Delete("a");
  EXPECT_TRUE(t.Keys.empty());
  t.InitKey("a", "x");
  t.InitKey("b", "y");
  t.Clear();
  EXPECT_TRUE(t.Keys.empty());
  EXPECT_TRUE(t.Values.empty());
}

TEST(KeyValuePair, CreationLineFollowsTheSwitch) {
  Engine::LogCapture log;
  IntPrefs t;
  // The switch is a function shared by the tables rather than a setting of one table, so a test
  // that counts creation lines sets it first.
  SetCreatedKeyLogging([] { return false; });
  t.InitKey("quiet", 1);
  EXPECT_TRUE(log.Lines().empty());
  bool on = true;
  // The function returns the current value of `on`, which lets the test change the answer without
  // installing another function.
  SetCreatedKeyLogging([&] { return on; });
  t.InitKey("a", 5);
  t.InitKey("a", 6);  // present: no line
  EXPECT_EQ(log.Count("[PlayerPrefs]Created key [a]"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  // The next creation is silent, which shows that the function is asked at each creation and its
  // answer is not kept.
  on = false;
  t.InitKey("b", 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PrefsTables, GetStoresTheDefaultOnce) {
  Engine::LogCapture log;
  // Logging is switched on here because the count below depends on it, whatever an earlier test
  // chose.
  SetCreatedKeyLogging([] { return true; });
  PrefsTables t;
  EXPECT_EQ(t.GetInt("a", 5), 5);
  // Get writes as well as reads: the first call stored 5, so this default is ignored. A caller
  // must not expect a later default to take effect.
  EXPECT_EQ(t.GetInt("a", 7), 5);
  EXPECT_EQ(t.Int.Keys, std::vector<std::string>{"a"});
  EXPECT_EQ(log.Count("[PlayerPrefs]Created key [a]"), 1);
  EXPECT_FLOAT_EQ(t.GetFloat("f", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(t.GetFloat("f", 2.0f), 0.5f);
  EXPECT_TRUE(t.GetBool("b", true));
  EXPECT_TRUE(t.GetBool("b", false));
  EXPECT_EQ(t.GetString("s", "first"), "first");
  EXPECT_EQ(t.GetString("s", "second"), "first");
}

TEST(PrefsTables, SetNeverLeavesTheNeutralValue) {
  PrefsTables t;
  t.SetInt("a", 3);
  EXPECT_EQ(t.GetInt("a", 0), 3);
  t.SetInt("a", 4);
  // Setting an existing key replaces its value in place. A second entry would make this list {3,
  // 4}.
  EXPECT_EQ(t.Int.Values, std::vector<int32_t>{4});
  t.SetFloat("f", 2.5f);
  t.SetBool("b", true);
  t.SetString("s", "x");
  // Item reads without storing a default, so these checks cannot create the entries they look for.
  EXPECT_EQ(t.Float.Item("f"), 2.5f);
  EXPECT_EQ(t.Bool.Item("b"), true);
  EXPECT_EQ(t.String.Item("s"), "x");
}

TEST(PrefsTables, OneKeyInSeveralTables) {
  PrefsTables t;
  t.SetInt("k", 1);
  t.SetString("k", "x");
  EXPECT_TRUE(t.Int.HasKey("k"));
  EXPECT_TRUE(t.String.HasKey("k"));
  // The key is removed from both tables at once. A caller cannot use this to drop only the Int
  // entry.
  t.DeleteKey("k");
  EXPECT_FALSE(t.HasKey("k"));
  EXPECT_TRUE(t.Int.Keys.empty());
  EXPECT_TRUE(t.String.Keys.empty());
}

// DeleteAll and DeleteKey skip the Quaternion table; HasKey also skips Color32.
// Each row puts one key into one table only.
TEST(PrefsTables, StoreOperationsSkipSomeTables) {
  // `put` adds the key to the row's table, and `held` asks that table directly, since the store's
  // HasKey does not see every table. Lambdas without captures convert to these plain function
  // pointers.
  struct Row {
    const char* table;
    void (*put)(PrefsTables&);
    bool (*held)(const PrefsTables&);
    bool hasKey, survivesDelete;
  };
  // Quaternion and Color32 are the exceptions. HasKey misses both, but only the quaternion
  // survives deletion, so the two flags are separate: false, true for Quaternion and false, false
  // for Color32.
  const Row rows[] = {
      {"Int", [](PrefsTables& t) { t.Int.InitKey("k", 1); }, [](const PrefsTables& t) { return t.Int.HasKey("k"); },
       true, false},
      {"String", [](PrefsTables& t) { t.String.InitKey("k", "s"); },
       [](const PrefsTables& t) { return t.String.HasKey("k"); }, true, false},
      {"Float", [](PrefsTables& t) { t.Float.InitKey("k", 1); },
       [](const PrefsTables& t) { return t.Float.HasKey("k"); }, true, false},
      {"Bool", [](PrefsTables& t) { t.Bool.InitKey("k", true); },
       [](const PrefsTables& t) { return t.Bool.HasKey("k"); }, true, false},
      {"Quaternion", [](PrefsTables& t) { t.Quaternion.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Quaternion.HasKey("k"); }, false, true},
      {"Vector2", [](PrefsTables& t) { t.Vector2.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Vector2.HasKey("k"); }, true, false},
      {"Vector3", [](PrefsTables& t) { t.Vector3.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Vector3.HasKey("k"); }, true, false},
      {"Sprite", [](PrefsTables& t) { t.Sprite.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Sprite.HasKey("k"); }, true, false},
      {"Color", [](PrefsTables& t) { t.Color.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Color.HasKey("k"); }, true, false},
      {"Color32", [](PrefsTables& t) { t.Color32.InitKey("k", {}); },
       [](const PrefsTables& t) { return t.Color32.HasKey("k"); }, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.table);
    PrefsTables t;
    row.put(t);
    EXPECT_EQ(t.HasKey("k"), row.hasKey);
    // Deleting a key that is not there must leave the row's entry alone, or the check after the
    // real delete would prove nothing.
    t.DeleteKey("other");
    EXPECT_TRUE(row.held(t));
    t.DeleteKey("k");
    EXPECT_EQ(row.held(t), row.survivesDelete);

    // A fresh store, because DeleteKey has already emptied the first one for all rows but
    // Quaternion.
    PrefsTables all;
    row.put(all);
    all.DeleteAll();
    EXPECT_EQ(row.held(all), row.survivesDelete);
  }

  PrefsTables t;
  FillEveryTable(t, "k");
  FillEveryTable(t, "other");
  t.DeleteKey("k");
  // Both quaternion keys remain, in the order of their insertion, while Color32 has lost only "k".
  EXPECT_EQ(t.Quaternion.Keys, (std::vector<std::string>{"k", "other"}));
  EXPECT_EQ(t.Color32.Keys, std::vector<std::string>{"other"});
  t.DeleteAll();
  // The text covers all ten tables, so comparing it with a store that holds just the quaternions
  // shows at once whether DeleteAll left anything else behind.
  PrefsTables onlyQuaternions;
  onlyQuaternions.Quaternion = t.Quaternion;
  EXPECT_EQ(t.ToJsonText(), onlyQuaternions.ToJsonText());
  EXPECT_EQ(t.Quaternion.Keys.size(), 2u);
}

TEST(PrefsTables, JsonLayoutOfAnEmptyStore) {
  // The exact bytes are fixed here: the order of the tables, Keys before Values, no white space,
  // and empty tables written out rather than left out.
  EXPECT_EQ(PrefsTables().ToJsonText(),
            R"({"Int":{"Keys":[],"Values":[]},"String":{"Keys":[],"Values":[]},"Float":{"Keys":[],"Values":[]},)"
            R"("Bool":{"Keys":[],"Values":[]},"Quaternion":{"Keys":[],"Values":[]},"Vector2":{"Keys":[],"Values":[]},)"
            R"("Vector3":{"Keys":[],"Values":[]},"Sprite":{"Keys":[],"Values":[]},"Color":{"Keys":[],"Values":[]},)"
            R"("Color32":{"Keys":[],"Values":[]}})");
}

TEST(PrefsTables, JsonFormOfEachValueKind) {
  PrefsTables t;
  FillEveryTable(t, "k");
  // A sprite reference without a path is written as null, not as an empty string.
  t.Sprite.InitKey("none", SpriteRef{});
  // Must come out as 0.1. Widened to double, the float is about 0.100000001490116, and those extra
  // digits must not reach the file.
  t.Float.InitKey("tenth", 0.1f);
  auto j = t.ToJson();
  EXPECT_EQ(j["Int"].dump(), R"({"Keys":["k"],"Values":[1]})");
  EXPECT_EQ(j["String"].dump(), R"({"Keys":["k"],"Values":["s"]})");
  EXPECT_EQ(j["Float"].dump(), R"({"Keys":["k","tenth"],"Values":[1.5,0.1]})");
  EXPECT_EQ(j["Bool"].dump(), R"({"Keys":["k"],"Values":[true]})");
  // Whole floats keep their ".0", as in 1.0, while the Color32 components further down are
  // integers and have none.
  EXPECT_EQ(j["Quaternion"].dump(), R"({"Keys":["k"],"Values":[{"x":0.0,"y":0.0,"z":1.0,"w":0.0}]})");
  EXPECT_EQ(j["Vector2"].dump(), R"({"Keys":["k"],"Values":[{"x":1.0,"y":2.0}]})");
  EXPECT_EQ(j["Vector3"].dump(), R"({"Keys":["k"],"Values":[{"x":1.0,"y":2.0,"z":3.0}]})");
  EXPECT_EQ(j["Sprite"].dump(), R"({"Keys":["k","none"],"Values":["sprites/slime.png",null]})");
  EXPECT_EQ(j["Color"].dump(), R"({"Keys":["k"],"Values":[{"r":0.25,"g":0.5,"b":0.75,"a":1.0}]})");
  EXPECT_EQ(j["Color32"].dump(), R"({"Keys":["k"],"Values":[{"r":1,"g":2,"b":3,"a":4}]})");
}

TEST(PrefsTables, JsonRoundTripKeepsEveryValueExactly) {
  PrefsTables t;
  FillEveryTable(t, "k");
  // The extremes of float, from the smallest subnormal to the largest values of both signs. A
  // third has no finite decimal form, so it tests that enough digits are written to restore the
  // same float.
  t.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  t.SetFloat("max", std::numeric_limits<float>::max());
  t.SetFloat("lowest", std::numeric_limits<float>::lowest());
  t.SetFloat("third", 1.0f / 3.0f);
  // JSON has no number for infinity or NaN, so these three depend on the tables' own way of
  // writing them.
  t.SetFloat("inf", std::numeric_limits<float>::infinity());
  t.SetFloat("-inf", -std::numeric_limits<float>::infinity());
  t.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  t.SetInt("min", std::numeric_limits<int32_t>::min());
  t.SetInt("maxi", std::numeric_limits<int32_t>::max());
  t.SetString("quote", "a \"b\"\n\\ スライム \x01");
  t.Color32.InitKey("white", {255, 255, 255, 255});

  PrefsTables back;
  ASSERT_TRUE(Succeeds(PrefsTables::FromJsonText(t.ToJsonText(), back)));
  EXPECT_EQ(back.ToJsonText(), t.ToJsonText());
  // Equal text alone could hide a value changed the same way in both directions, so the floats are
  // compared one by one too. NaN needs its own branch because it never equals itself.
  for (std::size_t i = 0; i < t.Float.Values.size(); ++i) {
    float a = t.Float.Values[i], b = back.Float.Values[i];
    if (std::isnan(a))
      EXPECT_TRUE(std::isnan(b)) << t.Float.Keys[i];
    else
      EXPECT_EQ(a, b) << t.Float.Keys[i];
  }
  EXPECT_EQ(back.Int.Values, t.Int.Values);
  EXPECT_EQ(back.String.Values, t.String.Values);
  EXPECT_EQ(back.Sprite.Values, t.Sprite.Values);
  EXPECT_TRUE(back.Color32.Item("white") == Engine::Color32(255, 255, 255, 255));
}

// Bytes that are not UTF-8 cannot go into JSON text as they are; writing
// must still succeed (a failed save would lose the whole store).
TEST(PrefsTables, InvalidUtf8IsReplacedNotFatal) {
  PrefsTables t;
  // 0xFF occurs nowhere in UTF-8, and 0xC3 starts a two-byte character whose second byte is
  // absent.
  t.SetString("bad\xFF", "x\xC3");
  std::string text;
  ASSERT_NO_THROW(text = t.ToJsonText());
  PrefsTables back;
  ASSERT_TRUE(Succeeds(PrefsTables::FromJsonText(text, back)));
  // The bad byte has become U+FFFD, which is EF BF BD in UTF-8. The key is thus not kept exactly:
  // after a reload it is found only under its changed name.
  EXPECT_EQ(back.String.Keys, std::vector<std::string>{"bad\xEF\xBF\xBD"});
}

TEST(PrefsTables, ReadsTheFixtureAndWritesItBackIdentically) {
  std::string text = ReadFixture("PlayerPrefs.json");
  // Must come before pop_back, which is undefined on an empty string.
  ASSERT_FALSE(text.empty());
  // Drops the file's last byte, which is not part of the text that ToJsonText gives back below.
  text.pop_back();
  PrefsTables t;
  ASSERT_TRUE(Succeeds(PrefsTables::FromJsonText(text, t)));
  EXPECT_EQ(t.GetInt("level", 0), -7);
  EXPECT_EQ(t.GetString("name", ""), "スライム");
  EXPECT_TRUE(t.Color32.Item("tint") == Engine::Color32(255, 128, 0, 255));
  // Byte equality guards files already saved: a change in order, spacing or number format would
  // fail here even if the values still read correctly.
  EXPECT_EQ(t.ToJsonText(), text);
}

TEST(PrefsTables, ReadingIsLenientOnlyAboutAbsence) {
  PrefsTables t;
  // The unknown table "Future" is skipped, "Bool" without its lists reads as empty, and the tables
  // not named are no error.
  ASSERT_TRUE(Succeeds(PrefsTables::FromJsonText(R"({"Int":{"Keys":["a"],"Values":[1]},"Future":{"x":1},"Bool":{}})", t)));
  EXPECT_EQ(t.Int.Item("a"), 1);
  EXPECT_TRUE(t.Bool.Keys.empty());
}

TEST(PrefsTables, RejectsBadJsonNamingTheEntry) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  // The range cases sit just past the limits: 2147483648 is one above the largest int32_t,
  // -2147483649 one below the smallest, 256 one above a colour byte, and 1e39 is over the float
  // maximum of about 3.4e38.
  const Case cases[] = {
      {R"({"Int":)", "not valid JSON"},
      {R"([1,2])", "must be a JSON object"},
      {R"({"Int":[]})", "table \"Int\" must be a JSON object"},
      {R"({"Int":{"Keys":"a","Values":[]}})", "\"Int\".Keys must be an array"},
      {R"({"Int":{"Keys":[1],"Values":[1]}})", "\"Int\".Keys[0] must be a string"},
      {R"({"Int":{"Keys":["a","b"],"Values":[1]}})", "2 keys but 1 values"},
      {R"({"Int":{"Keys":["a"],"Values":[1.5]}})", "\"Int\".Values[0]: expected an integer"},
      {R"({"Int":{"Keys":["a"],"Values":[2147483648]}})", "outside"},
      {R"({"Int":{"Keys":["a"],"Values":[-2147483649]}})", "outside"},
      {R"({"Float":{"Keys":["a"],"Values":["1.5"]}})", "\"Float\".Values[0]: \"1.5\" is not a number"},
      {R"({"Float":{"Keys":["a"],"Values":[1e39]}})", "out of the float range"},
      {R"({"Bool":{"Keys":["a"],"Values":[1]}})", "expected true or false"},
      {R"({"String":{"Keys":["a"],"Values":[5]}})", "expected a string"},
      {R"({"Vector2":{"Keys":["a"],"Values":[{"x":1}]}})", "component \"y\" is missing"},
      {R"({"Vector3":{"Keys":["a"],"Values":[[1,2,3]]}})", "expected an object"},
      {R"({"Quaternion":{"Keys":["a"],"Values":[{"x":0,"y":0,"z":0,"w":true}]}})", "component \"w\""},
      {R"({"Color":{"Keys":["a"],"Values":[{"r":1,"g":1,"b":1}]}})", "component \"a\" is missing"},
      {R"({"Color32":{"Keys":["a"],"Values":[{"r":256,"g":0,"b":0,"a":0}]}})", "component \"r\""},
      {R"({"Color32":{"Keys":["a"],"Values":[{"r":-1,"g":0,"b":0,"a":0}]}})", "component \"r\""},
      {R"({"Sprite":{"Keys":["a"],"Values":[3]}})", "asset path or null"},
  };
  for (const auto& c : cases) {
    PrefsTables t;
    // A marker that shows whether a refused text has touched the tables. Reading is all or
    // nothing: after a refusal the caller still has its old values.
    t.SetInt("kept", 1);
    Engine::Status read = PrefsTables::FromJsonText(c.json, t);
    ASSERT_FALSE(read.ok()) << c.json;
    EXPECT_NE(read.error().message.find(c.errorPart), std::string::npos) << c.json << ": " << read.error().message;
    EXPECT_EQ(t.Int.Keys, std::vector<std::string>{"kept"}) << "changed by " << c.json;
  }
}

TEST(PrefsTables, TablesWorkWithNlohmannConversions) {
  Vector2Prefs t;
  t.InitKey("p", {3, 4});
  // The cast picks the base type, so the conversion under test is the one for KeyValuePair, the
  // same type that is read back on the next line.
  Json j = static_cast<const KeyValuePair<Engine::Vector2>&>(t);
  auto back = j.get<KeyValuePair<Engine::Vector2>>();
  ASSERT_TRUE(back.Item("p").has_value());
  EXPECT_TRUE(back.Item("p")->Exactly({3, 4}));
  // This route reports a fault by throwing, here for the absent "Values", whereas FromJsonText
  // returns a Status. Code that calls get must be ready to catch.
  EXPECT_THROW((Json::parse(R"({"Keys":["a"]})").get<KeyValuePair<Engine::Vector2>>()), nlohmann::json::exception);
}
