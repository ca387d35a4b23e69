// The checked JSON reader for text from outside the program: nesting depth,
// NUL bytes, text after the value, and error messages that quote nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "persistence/JsonText.h"
#include "support/Succeeds.h"

using Vesk::CheckJsonText;
using Vesk::JsonErrors;
using Vesk::kMaxJsonDepth;
using Vesk::ParseJsonText;

namespace {

// Each level costs one byte, so Nested(2) is "[[1]]" and bracket number n stands at byte n - 1.
// Nested(257) therefore opens its 257th level at byte 256, which is the offset the depth errors
// below expect.
std::string Nested(std::size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

}  // namespace

TEST(JsonText, RefusesDeepNestingNulAndTrailingBytes) {
  struct Case {
    const char* name;
    std::string text;
    const char* errorPart;  // nullptr: accepted
  };
  // Texts holding a NUL are built with an explicit length, because the constructor from a plain
  // literal would stop at the NUL and the reader would never see it. The length counts every byte:
  // {"a":1} is 7, the NUL 1 and "garbage" 7, so 15, with the NUL at byte 7.
  const Case cases[] = {
      {"at the limit", Nested(kMaxJsonDepth), nullptr},
      {"objects at the limit", std::string(kMaxJsonDepth - 1, '[') + "{\"a\":1}" + std::string(kMaxJsonDepth - 1, ']'),
       nullptr},
      {"one level too deep", Nested(kMaxJsonDepth + 1), "nests deeper than 256 levels at byte 256"},
      {"a hundred thousand levels", Nested(100000), "nests deeper than 256"},
      {"unclosed and deep", std::string(100000, '{'), "nests deeper than 256"},
      {"brackets inside strings", "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", nullptr},
      {"NUL then garbage", std::string("{\"a\":1}\0garbage", 15), "NUL byte at byte 7"},
      {"NUL inside a string", std::string("[\"a\0b\"]", 7), "NUL byte at byte 3"},
      {"NUL after an escape", std::string("[\"a\\\0\"]", 7), "NUL byte at byte 4"},
      {"trailing bytes", "{\"a\":1} x", "not valid JSON text at byte 8"},
      {"a second value", "{} {}", "not valid JSON text"},
      {"trailing white space", "{\"a\":1} \n\t", nullptr},
      {"empty", "", "not valid JSON text"},
      {"a number out of range", "[1e400]", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseJsonText(c.text);
    if (c.errorPart == nullptr) {
      EXPECT_TRUE(Succeeds(parsed));
    } else {
      // ASSERT rather than EXPECT, since the next line reads the error, which exists only on a
      // refusal.
      ASSERT_FALSE(parsed.ok());
      EXPECT_NE(parsed.error().message.find(c.errorPart), std::string::npos) << parsed.error().message;
    }
  }
}

TEST(JsonText, CheckAloneLooksOnlyAtDepthAndNul) {
  // The check does not look at grammar, so passing it does not mean that the text parses. A
  // mismatched "{]" is accepted here.
  EXPECT_TRUE(CheckJsonText("{] not json at all").ok());
  EXPECT_FALSE(CheckJsonText(Nested(kMaxJsonDepth + 1)).ok());
  EXPECT_FALSE(CheckJsonText(std::string("1\0", 2)).ok());
}

TEST(JsonText, PositionOnlyErrorsQuoteNothingOfTheText) {
  // JSON forbids a raw tab inside a string. The value's opening quote is byte 7, its 14 characters
  // before the tab fill bytes 8 to 21, and so the tab is byte 22.
  const std::string secret = "{\"key\":\"hunter2-secret\tmore\"}";
  auto detailed = ParseJsonText(secret);
  auto quiet = ParseJsonText(secret, JsonErrors::PositionOnly);
  ASSERT_FALSE(detailed.ok());
  ASSERT_FALSE(quiet.ok());
  EXPECT_EQ(quiet.error().message, "not valid JSON text at byte 22");
  EXPECT_EQ(quiet.error().message.find("hunter2"), std::string::npos);
  // An overflowing number takes another error path than a syntax fault, and nlohmann's own message
  // for it quotes the number, so it needs its own check.
  auto huge = ParseJsonText("{\"key\":12345e999}", JsonErrors::PositionOnly);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().message.find("12345"), std::string::npos) << huge.error().message;
}

// The offset handed back with a refusal is the byte its message tells, from
// the flat check and from the parser alike; a fault with no place has none.
TEST(JsonText, ARefusalHandsBackTheOffsetItTells) {
  struct Case {
    const char* name;
    std::string text;
    // Empty when the fault comes without a place, as for a number out of range.
    std::optional<std::size_t> at;
  };
  const Case cases[] = {
      {"too deep", Nested(kMaxJsonDepth + 1), 256},
      {"NUL", std::string("{\"a\":1}\0garbage", 15), 7},
      {"raw tab in a string", "{\"key\":\"a\tb\"}", 9},
      {"trailing bytes", "{\"a\":1} x", 8},
      {"empty", "", 0},
      {"a number out of range", "[1e400]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::size_t> at = 12345;  // a stale value is not handed back
    auto parsed = ParseJsonText(c.text, JsonErrors::PositionOnly, at);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(at, c.at);
    if (c.at) {
      EXPECT_NE(parsed.error().message.find("at byte " + std::to_string(*c.at)), std::string::npos)
          << parsed.error().message;
    }
  }
  // Success must not report an offset either.
  std::optional<std::size_t> at;
  EXPECT_TRUE(ParseJsonText("{\"a\":1}", JsonErrors::PositionOnly, at).ok());
  EXPECT_FALSE(at.has_value());
}
