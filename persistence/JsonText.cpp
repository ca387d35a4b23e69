#include "persistence/JsonText.h"

#include <string>

namespace Vesk {

namespace {

// CheckJsonText, with the offset of the refused byte in `faultAt`.
Engine::Status Check(std::string_view text, std::optional<std::size_t>& faultAt) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      faultAt = i;
      return Engine::Error{"the JSON text holds a NUL byte at byte " + std::to_string(i)};
    }
    if (inString) {
      if (c == '\\') {
        // The escaped character cannot end the string; a NUL there is still found.
        if (i + 1 < text.size() && text[i + 1] != '\0') ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        faultAt = i;
        return Engine::Error{"the JSON text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                             std::to_string(i)};
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

}  // namespace

Engine::Status CheckJsonText(std::string_view text) {
  std::optional<std::size_t> faultAt;
  return Check(text, faultAt);
}

Engine::Result<nlohmann::ordered_json> ParseJsonText(std::string_view text, JsonErrors errors) {
  std::optional<std::size_t> faultAt;
  return ParseJsonText(text, errors, faultAt);
}

Engine::Result<nlohmann::ordered_json> ParseJsonText(std::string_view text, JsonErrors errors,
                                                     std::optional<std::size_t>& faultAt) {
  faultAt.reset();
  if (Engine::Status checked = Check(text, faultAt); !checked) return checked.error();
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::ordered_json::parse_error& e) {
    // The parser counts bytes from 1; its text quotes what it last read.
    faultAt = e.byte > 0 ? e.byte - 1 : 0;
    const std::string at = "not valid JSON text at byte " + std::to_string(*faultAt);
    return Engine::Error{errors == JsonErrors::Detailed ? at + ": " + e.what() : at};
  } catch (const nlohmann::ordered_json::exception& e) {
    // A number beyond what a double holds (the parser's text quotes it).
    return Engine::Error{errors == JsonErrors::Detailed ? std::string("not valid JSON text: ") + e.what()
                                                        : "not valid JSON text: a number is out of range"};
  }
}

}  // namespace Vesk
