#pragma once
// The record stream of a saved file: one string as the root object of a
// binary record stream (MS-NRBF).
//
//   std::optional<std::string> bytes = RecordStream::Write(base64Text);
//   Engine::Result<std::string> text = RecordStream::Read(*bytes);
//   if (!text) ... text.error().message ...           // names the fault
//
// Layout (little-endian): header record 0x00 with RootId 1, HeaderId -1,
// MajorVersion 1, MinorVersion 0; string record 0x06 with ObjectId 1, the
// string's byte count as a 7-bit length prefix (1 to 5 bytes, lowest group
// first) and its bytes; end record 0x0B. A stream is 23 + k + n bytes.
//
// Read is strict and bounds-checked: anything but exactly that sequence is a
// failure (another record type, a root that is not the string, a length
// prefix longer than 5 bytes or beyond 2^31 - 1, a length past the end of the
// data, a missing end record, bytes after it). It never allocates more than
// the string it returns, which is never longer than the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace Vesk {

class RecordStream {
public:
  static constexpr std::size_t kMaxStringLength = 0x7FFFFFFF;

  // The stream holding `text`; empty when `text` is longer than the format
  // allows (kMaxStringLength bytes).
  static std::optional<std::string> Write(std::string_view text);

  static Engine::Result<std::string> Read(std::string_view bytes);
};

}  // namespace Vesk
