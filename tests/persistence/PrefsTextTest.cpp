// The direct JSON writer and reader of the preference tables against the
// general ones (nlohmann's serializer of ToJson, and FromJson): the same
// text, and the same tables or the same refusal.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "persistence/PrefsTables.h"
#include "persistence/PrefsText.h"

using Vesk::PrefsTables;
namespace PrefsText = Vesk::PrefsText;
using Json = Vesk::PrefsType::Json;

namespace {

// The reference the direct writer is held to: compact, non-ASCII characters kept, and invalid
// UTF-8 replaced instead of throwing.
std::string General(const PrefsTables& t) { return t.ToJson().dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Direct(const PrefsTables& t) {
  std::string text;
  PrefsText::Write(t, text);
  return text;
}

// What the general reader makes of `text`: the tables' text, or "error".
std::string GeneralRead(const std::string& text) {
  // The last argument turns exceptions off, so bad syntax gives a discarded value, which is tested
  // next.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return "error";
  PrefsTables t;
  // Tables are compared through their text, which also works for NaN. "error" cannot be mistaken
  // for a result, since the text of a store begins with a brace.
  return PrefsTables::FromJson(json, t) ? General(t) : "error";
}

}  // namespace

TEST(PrefsText, FloatsAreWrittenAsTheGeneralWriterDoes) {
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  PrefsTables t;
  // Chosen at the edges of the number format: signed zeros, sizes where a writer may change to
  // exponent form, and 16777216, which is 2^24, past which a float cannot hold every integer.
  // 16777217.0f already rounds to 16777216.
  const float fixed[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 100000.0f, 1e6f, 16777215.0f, 16777216.0f,
                         16777217.0f, 1e10f, 1e15f, 1e16f, 1e-4f, 1e-5f, 3.4028235e38f, 1.17549435e-38f,
                         1e-45f, 123456.79f, 0.70710677f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float f : fixed) t.Float.Values.push_back(f);
  // Random bit patterns cover every exponent; random small decimals the usual values.
  for (int i = 0; i < 200000; ++i) t.Float.Values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
  // The remainder runs from 0 to 2000000, so the values run from -1000 to 1000 in steps of 0.001.
  for (int i = 0; i < 50000; ++i)
    t.Float.Values.push_back(static_cast<float>(static_cast<int>(random() % 2000001) - 1000000) / 1000.0f);
  // The values were appended directly, so the key list is brought to the same length here. The
  // keys may repeat because nothing is looked up; InitKey would have kept only the first "k".
  t.Float.Keys.assign(t.Float.Values.size(), "k");
  EXPECT_EQ(Direct(t), General(t));
}

TEST(PrefsText, EveryKindAndAwkwardStringsAreWrittenAsTheGeneralWriterDoes) {
  PrefsTables t;
  // The last four are malformed UTF-8 of different kinds: a three-byte character cut after two
  // bytes, a slash in two bytes instead of one, an encoded surrogate (U+D800), and U+110000, one
  // past the last code point. The direct writer must replace each just as nlohmann does, down to
  // the number of replacement characters.
  const std::string strings[] = {"",
                                 "plain",
                                 "quote \" backslash \\ slash /",
                                 "controls \b\f\n\r\t \x01\x1f\x7f",
                                 std::string("nul \0 inside", 12),
                                 "ü スライム 😀",
                                 "bad \xFF byte",
                                 "cut \xE3\x82",
                                 "overlong \xC0\xAF",
                                 "surrogate \xED\xA0\x80",
                                 "\xF4\x90\x80\x80 beyond"};
  for (const auto& s : strings) {
    // Each string is used as key and as value, and on the next line as a sprite path, so all the
    // places where text is escaped are covered.
    t.String.InitKey(s, s);
    t.Sprite.InitKey(s, {{s}});
  }
  t.Sprite.InitKey("none", {});
  t.Int.InitKey("min", std::numeric_limits<int32_t>::min());
  t.Int.InitKey("max", std::numeric_limits<int32_t>::max());
  t.Int.InitKey("zero", 0);
  t.Bool.Values = {true, false};
  t.Bool.Keys = {"t", "f"};
  // Negative zero and NaN inside a compound value, to show that components are written by the same
  // rules as entries of the Float table.
  t.Quaternion.InitKey("q", {0.1f, -0.0f, 3, std::numeric_limits<float>::quiet_NaN()});
  t.Vector2.InitKey("v2", {1e-7f, 2e7f});
  t.Vector3.InitKey("v3", {1, 2, 3});
  t.Color.InitKey("c", {0.2f, 0.4f, 0.6f, 0.8f});
  t.Color32.InitKey("c", {0, 1, 254, 255});
  EXPECT_EQ(Direct(t), General(t));
  EXPECT_EQ(Direct(PrefsTables()), General(PrefsTables()));
}

TEST(PrefsText, ReadsWhatItWritesAsTheGeneralReaderDoes) {
  PrefsTables t;
  t.Int.InitKey("a", -5);
  t.String.InitKey("s", "é \"x\" \n 😀");
  t.Float.InitKey("f", 0.1f);
  t.Float.InitKey("n", std::numeric_limits<float>::quiet_NaN());
  t.Bool.InitKey("b", true);
  t.Quaternion.InitKey("q", {1, 2, 3, 4});
  t.Vector2.InitKey("v", {5, 6});
  t.Vector3.InitKey("w", {7, 8, 9});
  t.Sprite.InitKey("p", {{"sprites/a.png"}});
  t.Sprite.InitKey("none", {});
  t.Color.InitKey("c", {0.5f, 0.25f, 0.125f, 1});
  t.Color32.InitKey("d", {9, 8, 7, 6});
  const std::string text = Direct(t);
  PrefsTables back;
  // The direct reader has to take the direct writer's own output itself. Declining it would be
  // allowed for foreign text but fails here.
  ASSERT_TRUE(PrefsText::TryRead(text, back));
  EXPECT_EQ(Direct(back), text);
  EXPECT_TRUE(std::isnan(*back.Float.Item("n")));
}

// Each text is either read by the direct reader into what the general reader
// makes of it, or left to the general reader (which then accepts or refuses
// it); never read differently.
TEST(PrefsText, AgreesWithTheGeneralReader) {
  // Includes integers at the edge of 64 bits: 18446744073709551615 is the largest unsigned one,
  // and the next does not fit, nor does -9223372036854775809 as a signed one. Others cover
  // repeated and unknown names, lone surrogates, reordered components, a byte order mark and
  // cut-off text.
  const char* texts[] = {
      "{}",
      " { \"Int\" : { \"Keys\" : [ \"a\" ] , \"Values\" : [ 1 ] } } \n",
      R"({"Float":{"Values":[-0,0,-0.0,1e2,1E-2,5,18446744073709551615,18446744073709551616,-9223372036854775809]
         ,"Keys":["a","b","c","d","e","f","g","h","i"]}})",
      R"({"Float":{"Keys":["a"],"Values":[1e-400]}})",
      R"({"Float":{"Keys":["a"],"Values":[1e400]}})",
      R"({"Float":{"Keys":["a"],"Values":[3.4028236e38]}})",
      R"({"Float":{"Keys":["a"],"Values":["Infinity"]}})",
      R"({"Float":{"Keys":["a"],"Values":["inf"]}})",
      R"({"Int":{"Keys":["a"],"Values":[1.0]}})",
      R"({"Int":{"Keys":["a"],"Values":[-0]}})",
      R"({"Int":{"Keys":["a"],"Values":[2147483648]}})",
      R"({"Int":{"Keys":["a"],"Values":[01]}})",
      R"({"Int":{"Keys":["a","b"],"Values":[1]}})",
      R"({"Int":{"Keys":["a"],"Values":[1]},"Int":{"Keys":[],"Values":[]}})",
      R"({"Int":{"Keys":["a"],"Values":[1],"Extra":true}})",
      R"({"Int":{"Keys":null,"Values":[]}})",
      R"({"Int":null})",
      R"({"Unknown":[1,2,{"x":null}],"Bool":{"Keys":["b"],"Values":[false]}})",
      R"({"Bool":{"Keys":["b"],"Values":[1]}})",
      R"({"String":{"Keys":["a","b"],"Values":[null,"\u00e9\ud83d\ude00\/"]}})",
      R"({"String":{"Keys":["a"],"Values":["\ud83d"]}})",
      R"({"String":{"Keys":["a"],"Values":["\ude00"]}})",
      R"({"String":{"Keys":["a"],"Values":["\u0000"]}})",
      "{\"String\":{\"Keys\":[\"a\"],\"Values\":[\"raw\ttab\"]}}",
      "{\"String\":{\"Keys\":[\"a\"],\"Values\":[\"bad \xFF\"]}}",
      R"({"Vector2":{"Keys":["a"],"Values":[{"y":1,"x":2}]}})",
      R"({"Vector2":{"Keys":["a"],"Values":[{"x":1,"y":2,"z":3}]}})",
      R"({"Vector2":{"Keys":["a"],"Values":[{"x":1}]}})",
      R"({"Color32":{"Keys":["a"],"Values":[{"r":256,"g":0,"b":0,"a":0}]}})",
      R"({"Color32":{"Keys":["a"],"Values":[{"r":1.5,"g":0,"b":0,"a":0}]}})",
      R"({"Sprite":{"Keys":["a"],"Values":[7]}})",
      R"({"Int":{"Keys":[],"Values":[]}} trailing)",
      "\xEF\xBB\xBF{}",
      "",
      "[]",
      R"({"Int":{"Keys":["a"],"Values":[1]})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    PrefsTables direct;
    // A false result is no failure, since it only means that the direct reader declined. What it
    // must not do is accept a text and give other tables than the general reader, or accept one
    // that the other refuses.
    if (PrefsText::TryRead(text, direct)) {
      EXPECT_EQ(General(direct), GeneralRead(text));
    }
    // The public entry point has to agree for each text, including those the direct reader
    // declined, and for refusals as well as for values.
    PrefsTables viaStore;
    bool ok = PrefsTables::FromJsonText(text, viaStore).ok();
    EXPECT_EQ(ok ? General(viaStore) : "error", GeneralRead(text));
  }
}

// Random damage to a valid text: the same rule, over many texts.
TEST(PrefsText, AgreesWithTheGeneralReaderOnDamagedTexts) {
  PrefsTables t;
  for (int i = 0; i < 5; ++i) {
    std::string k = "k" + std::to_string(i);
    t.Int.InitKey(k, i * 1000 - 2);
    t.Float.InitKey(k, static_cast<float>(i) / 3);
    // The quote inside the value puts an escape into the text, so damage can also hit a backslash
    // sequence.
    t.String.InitKey(k, "v\"" + k);
    t.Color32.InitKey(k, {static_cast<uint8_t>(i), 2, 3, 4});
    t.Vector3.InitKey(k, {1, static_cast<float>(i), -2});
  }
  const std::string text = Direct(t);
  // Characters that matter to JSON: structure, digits, number signs, the backslash and a few
  // letters. Damage made of these often leaves text that is still valid or nearly so. The array
  // ends in a NUL, which the "sizeof alphabet - 1" below keeps out of the choice.
  const char alphabet[] = "{}[],:\" 0123456789.-eE\\nul";
  std::mt19937 random(7);
  int directReads = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string damaged = text;
    // One to three edits, each of which replaces, erases or inserts a single byte. The text is far
    // longer than three bytes, so it cannot become empty and the remainder by its size stays
    // defined.
    int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0: damaged[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
      }
    }
    PrefsTables direct;
    if (PrefsText::TryRead(damaged, direct)) {
      ++directReads;
      // ASSERT ends the test at the first difference and prints the damaged text, where EXPECT
      // could report thousands.
      ASSERT_EQ(General(direct), GeneralRead(damaged)) << damaged;
    }
  }
  EXPECT_GT(directReads, 100);  // the damage did not only make unreadable texts
}
