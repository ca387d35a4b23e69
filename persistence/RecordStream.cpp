/*
 * Frames one string as a fixed sequence of records and takes it out again. Write appends the
 * header, the string record and the end record to one buffer. Read walks the same sequence with a
 * Reader cursor, checks each step before it takes the next, and returns at the first mismatch with
 * an error saying what was found. The two share the record type and version constants, so changing
 * one of those changes both what is written and what is accepted.
 */
#include "persistence/RecordStream.h"

#include <cstdint>

namespace Vesk {
namespace {

constexpr std::uint8_t kHeaderRecord = 0x00;
constexpr std::uint8_t kStringRecord = 0x06;
constexpr std::uint8_t kEndRecord = 0x0B;
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kNoHeaders = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;

// Shifting an unsigned copy gives the low byte first on every host: 1 becomes 01 00 00 00 and -1
// becomes FF FF FF FF.
void PutInt32(std::string& out, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A cursor over the input that refuses to read past its end.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t offset() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }

  bool Byte(std::uint8_t& value) {
    if (left() < 1) return false;
    value = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }

  // On failure neither the cursor nor `value` moves, so an error built from offset() points at the
  // start of the missing field.
  bool Int32(std::int32_t& value) {
    if (left() < 4) return false;
    std::uint32_t u = 0;
    // The inner cast to uint8_t keeps a byte of 0x80 or more from sign-extending over the higher
    // bits.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    value = static_cast<std::int32_t>(u);
    return true;
  }

  // The caller must first check n <= left(): substr would clamp a larger n, but at_ would still
  // pass the end and left() would wrap. The view points into the input.
  std::string_view Take(std::size_t n) {
    std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::string At(std::size_t offset) { return " at offset " + std::to_string(offset); }

}  // namespace

std::optional<std::string> RecordStream::Write(std::string_view text) {
  if (text.size() > kMaxStringLength) return std::nullopt;
  std::string out;
  // 17 header bytes, 5 for the string record's type and id and 1 end byte make 23; the other 5 are
  // the longest length prefix.
  out.reserve(23 + 5 + text.size());
  out.push_back(static_cast<char>(kHeaderRecord));
  PutInt32(out, kRootId);
  PutInt32(out, kNoHeaders);
  PutInt32(out, kMajorVersion);
  PutInt32(out, kMinorVersion);
  out.push_back(static_cast<char>(kStringRecord));
  PutInt32(out, kRootId);
  std::size_t n = text.size();
  // The test comes last so that an empty text still writes one prefix byte, 0. A length of 300
  // gives AC 02: the low group 44 with the continuation bit, then 2.
  do {
    auto group = static_cast<std::uint8_t>(n & 0x7F);
    n >>= 7;
    if (n != 0) group |= 0x80;
    out.push_back(static_cast<char>(group));
  } while (n != 0);
  out.append(text);
  out.push_back(static_cast<char>(kEndRecord));
  return out;
}

Engine::Result<std::string> RecordStream::Read(std::string_view bytes) {
  Reader in(bytes);
  auto truncated = [&](const char* what) {
    return Engine::Error{"record stream truncated: " + std::string(what) + " missing" + At(in.offset())};
  };

  std::uint8_t type = 0;
  if (!in.Byte(type)) return truncated("header record");
  if (type != kHeaderRecord) {
    return Engine::Error{"not a record stream: first record type is " + std::to_string(type) + ", not a header (0)"};
  }
  std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
  if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
    return truncated("header field");
  if (major != kMajorVersion || minor != kMinorVersion) {
    return Engine::Error{"unsupported record stream version " + std::to_string(major) + "." + std::to_string(minor)};
  }
  // Accepts any positive id, not just the 1 that Write uses; the string record must then repeat
  // it.
  if (rootId <= 0) {
    return Engine::Error{"record stream root id " + std::to_string(rootId) + " is not a valid object id"};
  }

  std::size_t recordAt = in.offset();
  if (!in.Byte(type)) return truncated("root record");
  if (type != kStringRecord) {
    return Engine::Error{"root record type " + std::to_string(type) + At(recordAt) + " is not a string (6)"};
  }
  std::int32_t objectId = 0;
  if (!in.Int32(objectId)) return truncated("string object id");
  if (objectId != rootId) {
    return Engine::Error{"string object id " + std::to_string(objectId) + " is not the root id " +
                         std::to_string(rootId)};
  }

  std::size_t prefixAt = in.offset();
  // Five groups carry 35 bits, so 64 bits keep an oversized length whole for the limit check below
  // instead of wrapping it.
  std::uint64_t length = 0;
  for (int i = 0;; ++i) {
    if (i == 5) {
      return Engine::Error{"string length prefix" + At(prefixAt) + " is longer than 5 bytes"};
    }
    std::uint8_t group = 0;
    if (!in.Byte(group)) return truncated("string length");
    length |= static_cast<std::uint64_t>(group & 0x7F) << (7 * i);
    if ((group & 0x80) == 0) break;
  }
  if (length > kMaxStringLength) {
    return Engine::Error{"string length " + std::to_string(length) + At(prefixAt) + " exceeds 2147483647"};
  }
  // Must come before Take, which relies on this bound.
  if (length > in.left()) {
    return Engine::Error{"string length " + std::to_string(length) + At(prefixAt) + " runs past the end of the data (" +
                         std::to_string(in.left()) + " bytes left)"};
  }
  std::string_view value = in.Take(static_cast<std::size_t>(length));

  recordAt = in.offset();
  if (!in.Byte(type)) return truncated("end record");
  if (type != kEndRecord) {
    return Engine::Error{"record type " + std::to_string(type) + At(recordAt) + " where the end record (11) belongs"};
  }
  if (in.left() != 0) {
    return Engine::Error{std::to_string(in.left()) + " stray bytes after the end record" + At(in.offset())};
  }
  return std::string(value);
}

}  // namespace Vesk
