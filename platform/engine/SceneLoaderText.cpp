#include "platform/engine/SceneLoaderText.h"

namespace Engine {
namespace {

// A cursor over the text; every scan returns false where the text leaves
// the shape Split accepts.
class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  size_t at() const { return at_; }
  bool AtEnd() { SkipSpace(); return at_ == text_.size(); }

  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // The next character, after white space, is `c`: takes it.
  bool Take(char c) {
    SkipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Peek(char c) {
    SkipSpace();
    return at_ < text_.size() && text_[at_] == c;
  }

  // A string starting at the cursor, up to its closing quote.
  bool String() {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      if (text_[at_] == '\\') ++at_;
      else if (text_[at_] == '"') return ++at_, true;
    }
    return false;
  }

  // One value starting after white space: a string, an object or array up
  // to its matching bracket, or a word (number, true, false, null).
  bool Value(SceneText::Range& range) {
    SkipSpace();
    range.begin = at_;
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '"') {
      if (!String()) return false;
    } else if (c == '{' || c == '[') {
      int depth = 0;
      do {
        if (at_ >= text_.size()) return false;
        char d = text_[at_];
        if (d == '"') {
          if (!String()) return false;
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        else if (d == '}' || d == ']') --depth;
        ++at_;
      } while (depth > 0);
    } else {
      while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' && text_[at_] != ' ' &&
             text_[at_] != '\t' && text_[at_] != '\n' && text_[at_] != '\r')
        ++at_;
    }
    range.end = at_;
    return range.end > range.begin;
  }

  // The elements of an array starting after white space.
  bool Elements(std::vector<SceneText::Range>& out) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      SceneText::Range r;
      if (!Value(r)) return false;
      out.push_back(r);
    } while (Take(','));
    return Take(']');
  }

  std::string_view Slice(size_t begin, size_t end) const { return text_.substr(begin, end - begin); }

private:
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::optional<SceneText::Parts> SceneText::Split(std::string_view text) {
  Scanner s(text);
  Parts parts;
  if (!s.Take('{') || s.Peek('}')) return std::nullopt;
  do {
    s.SkipSpace();
    size_t keyStart = s.at();
    if (!s.String()) return std::nullopt;
    std::string_view key = s.Slice(keyStart + 1, s.at() - 1);
    if (key.find('\\') != std::string_view::npos) return std::nullopt;
    for (const Member& m : parts.members)
      if (m.key == key) return std::nullopt;
    if (!s.Take(':')) return std::nullopt;
    Member member{key, {}, false};
    if (key == "objects" && s.Peek('[')) {
      member.isObjects = true;
      member.value.begin = s.at();
      if (!s.Elements(parts.objects)) return std::nullopt;
      member.value.end = s.at();
    } else if (!s.Value(member.value)) {
      return std::nullopt;
    }
    parts.members.push_back(member);
  } while (s.Take(','));
  if (!s.Take('}') || !s.AtEnd()) return std::nullopt;
  return parts;
}

}  // namespace Engine
