#pragma once
// JSON text that comes from outside the program (a saved file, standard
// input, a settings file), checked before anything walks it.
//
//   Engine::Result<Json> json = ParseJsonText(text);   // checked, then parsed
//   if (!json) ... json.error().message ...            // names the fault and its byte offset
//   if (Engine::Status s = CheckJsonText(text); !s) ...
//   ParseJsonText(keyText, JsonErrors::PositionOnly);    // for secrets: the error quotes nothing
//   std::optional<std::size_t> at;
//   ParseJsonText(text, JsonErrors::PositionOnly, at);   // and on failure, the fault's offset
//
// CheckJsonText refuses, in one flat pass and before any recursion, text that
// nests arrays and objects deeper than kMaxJsonDepth or that holds a NUL byte
// (the parser would take a NUL for the end of the text and quietly drop what
// follows it). ParseJsonText then parses strictly: one value, nothing but
// white space after it; a number beyond a double's range is refused too.
// Every saved object of the system nests a few levels at most, so the limit
// is never met by what the system writes; JSON that is written is never
// deeper than what it was read from or than its type allows.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/base/Result.h"

namespace Vesk {

constexpr std::size_t kMaxJsonDepth = 256;

// What a parse error tells: the parser's own text, which quotes the input
// near the fault, or only the byte offset (for text that holds secrets).
enum class JsonErrors { Detailed, PositionOnly };

Engine::Status CheckJsonText(std::string_view text);
Engine::Result<nlohmann::ordered_json> ParseJsonText(std::string_view text, JsonErrors errors = JsonErrors::Detailed);
// The same, and on failure `faultAt` holds the byte offset the message tells
// (left empty for a number out of range, which the message places nowhere).
Engine::Result<nlohmann::ordered_json> ParseJsonText(std::string_view text, JsonErrors errors,
                                                     std::optional<std::size_t>& faultAt);

}  // namespace Vesk
