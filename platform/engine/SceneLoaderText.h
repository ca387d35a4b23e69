#pragma once
// A scene file's text cut into its parts, so that it can be parsed a part at
// a time (SceneBuild, for a caller that must not hold the thread long):
//
//   std::optional<SceneText::Parts> parts = SceneText::Split(text);
//   // parts->members: each top-level member's key and value, as text ranges;
//   // the "objects" array's members: parts->objects, one range per object
//
// Split only finds where the parts begin and end (strings, escapes and
// nesting); it checks no value: each part is parsed on its own afterwards.
// It accepts one shape, a JSON object whose members have distinct plain keys,
// and returns nothing for anything else (a byte order mark, an empty object,
// stray text): the caller then parses the whole text at once, which gives
// the same result, or the same error, as it always did.

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class SceneText {
public:
  struct Range {
    size_t begin = 0, end = 0;  // [begin, end) of the text
  };
  struct Member {
    std::string_view key;  // the key as written, without its quotes
    Range value;
    bool isObjects = false;  // the "objects" member, given element by element in `objects`
  };
  struct Parts {
    std::vector<Member> members;  // in the text's order
    std::vector<Range> objects;   // the elements of "objects", in order, when it is an array
  };

  [[nodiscard]] static std::optional<Parts> Split(std::string_view text);
};

}  // namespace Engine
