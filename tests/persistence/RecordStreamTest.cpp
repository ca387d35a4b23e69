// The record stream of saved files: byte-exact writing and strict reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveFiles.h"
#include "persistence/RecordStream.h"
#include "support/Succeeds.h"

using SaveFiles::ReadFixture;
using Vesk::RecordStream;

namespace {

// Narrows each int to one raw byte, so 0xFF and embedded zeros survive; a plain string literal
// would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Header (RootId 1), string record head (ObjectId 1), without the length.
const std::string kHead = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0});

}  // namespace

TEST(RecordStream, WritesTheFixtureByteForByte) {
  const std::string fixture = ReadFixture("hello.nrbf");
  // 22 head bytes, 1 length byte (0x08), 8 characters and the end byte make 32. ReadFixture
  // returns an empty string for a file it cannot open, so that case stops here too.
  ASSERT_EQ(fixture.size(), 32u);
  EXPECT_EQ(RecordStream::Write("SGVsbG8="), fixture);
  Engine::Result<std::string> text = RecordStream::Read(fixture);
  ASSERT_TRUE(Succeeds(text));
  EXPECT_EQ(*text, "SGVsbG8=");
}

// The length prefix: 7 bits per byte, lowest group first, so the file is
// 23 + k + n bytes.
TEST(RecordStream, LengthPrefixGrowsBySevenBitGroups) {
  struct Case {
    std::size_t n;
    std::string prefix;
  };
  // The sizes sit on both sides of the points where the prefix gains a byte. For 576 = 4 * 128 +
  // 64, the low group 64 gets the continuation bit (0x40 | 0x80 = 0xC0) and the high group 4
  // follows as 0x04.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {127, Bytes({0x7F})},
      {128, Bytes({0x80, 0x01})},
      {576, Bytes({0xC0, 0x04})},
      {16383, Bytes({0xFF, 0x7F})},
      {16384, Bytes({0x80, 0x80, 0x01})},
      {(1u << 21), Bytes({0x80, 0x80, 0x80, 0x01})},
  };
  for (const auto& c : cases) {
    std::string text(c.n, 'A');
    std::string bytes = RecordStream::Write(text).value();
    // 23 is the 22-byte head plus the end byte: n = 128 gives 23 + 2 + 128 = 153.
    ASSERT_EQ(bytes.size(), 23 + c.prefix.size() + c.n) << c.n;
    EXPECT_EQ(bytes.substr(0, 22), kHead) << c.n;
    EXPECT_EQ(bytes.substr(22, c.prefix.size()), c.prefix) << c.n;
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x0B) << c.n;
    Engine::Result<std::string> back = RecordStream::Read(bytes);
    ASSERT_TRUE(Succeeds(back)) << c.n;
    EXPECT_EQ(*back, text);
  }
}

TEST(RecordStream, EveryTruncationFails) {
  const std::string good = RecordStream::Write("SGVsbG8=").value();
  // Stops one short of the full size, so the longest input lacks just the end byte.
  for (std::size_t n = 0; n < good.size(); ++n) {
    Engine::Result<std::string> text = RecordStream::Read(good.substr(0, n));
    ASSERT_FALSE(text.ok()) << "accepted " << n << " bytes";
    EXPECT_FALSE(text.error().message.empty());
  }
}

TEST(RecordStream, RejectsMalformedStreams) {
  const std::string end = Bytes({0x0B});
  struct Case {
    const char* what;
    std::string bytes;
    const char* errorPart;
  };
  // Each variant changes the low byte of a little-endian field of kHead: offset 1 root id, 9 major
  // version, 13 minor version, 18 object id. Offsets 0 and 17 are the two record type bytes.
  std::string wrongHeader = kHead;
  wrongHeader[0] = 0x06;
  std::string version2 = kHead;
  version2[9] = 2;
  std::string minor1 = kHead;
  minor1[13] = 1;
  std::string otherObject = kHead;
  otherObject[18] = 2;
  // Both ids become 0 so that they still match; otherwise the stream could be refused as "not the
  // root" instead.
  std::string rootZero = kHead;
  rootZero[1] = 0;
  rootZero[18] = 0;
  std::string classRoot = kHead;
  classRoot[17] = 0x04;  // a class record where the string belongs
  std::string arrayRoot = kHead;
  arrayRoot[17] = 0x11;  // an array of strings
  // The length cases separate the limits. FF FF FF FF 0F decodes to 2^32 - 1 and breaks the
  // maximum; with 07 on top it is exactly 2^31 - 1, which is allowed, so only the missing data can
  // refuse it. The six-byte prefix decodes to just 1 and fails on its byte count alone.
  const Case cases[] = {
      {"empty", "", "truncated"},
      {"text file", "{\"Int\":{}}", "not a record stream"},
      {"first record not a header", wrongHeader + Bytes({1, 'A'}) + end, "not a record stream"},
      {"major version 2", version2 + Bytes({1, 'A'}) + end, "version"},
      {"minor version 1", minor1 + Bytes({1, 'A'}) + end, "version"},
      {"root id 0", rootZero + Bytes({1, 'A'}) + end, "root id"},
      {"string is not the root", otherObject + Bytes({1, 'A'}) + end, "not the root"},
      {"root is a class record", classRoot + Bytes({1, 'A'}) + end, "not a string"},
      {"root is an array", arrayRoot + Bytes({1, 'A'}) + end, "not a string"},
      {"six-byte length prefix", kHead + Bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x00}) + end, "longer than 5"},
      {"length past 2^31-1", kHead + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + end, "exceeds"},
      {"huge length, few bytes", kHead + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}) + "AAAA" + end, "past the end"},
      {"length past the data", kHead + Bytes({4, 'A', 'B'}) + end, "past the end"},
      {"no end record", kHead + Bytes({2, 'A', 'B'}), "truncated"},
      {"wrong end record", kHead + Bytes({1, 'A', 0x0C}), "end record"},
      {"second object after the string", kHead + Bytes({1, 'A', 0x06, 2, 0, 0, 0, 1, 'B'}) + end, "end record"},
      {"bytes after the end record", kHead + Bytes({1, 'A'}) + end + "x", "stray"},
  };
  for (const auto& c : cases) {
    Engine::Result<std::string> text = RecordStream::Read(c.bytes);
    ASSERT_FALSE(text.ok()) << "accepted: " << c.what;
    // Matching part of the message shows that the intended check refused the stream, not an
    // earlier one.
    EXPECT_NE(text.error().message.find(c.errorPart), std::string::npos) << c.what << ": " << text.error().message;
  }
}

// A redundant but well-formed prefix (a zero top group) still reads: the
// reader follows the encoding rule, not one writer's habit.
TEST(RecordStream, ReadsALongerEncodingOfTheSameLength) {
  // The groups 2, 0, 0 decode to length 2, for which Write would emit the single byte 0x02. Three
  // bytes stay within the limit of five.
  std::string bytes = kHead + Bytes({0x82, 0x80, 0x00, 'A', 'B', 0x0B});
  Engine::Result<std::string> text = RecordStream::Read(bytes);
  ASSERT_TRUE(Succeeds(text));
  EXPECT_EQ(*text, "AB");
}
