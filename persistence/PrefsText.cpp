/*
 * Turns the ten preference tables into compact JSON text and back directly, without building a
 * JSON tree. Write walks the tables in field order and appends each key and value to one string,
 * in the bytes that the library's dump of PrefsTables::ToJson would give. TryRead runs a
 * forward-only Reader over the text and fills fresh tables, which replace the caller's only when
 * the whole text was understood. The Reader knows just the shape that Write produces, give or take
 * whitespace and the order of tables and lists. Its false therefore does not mean bad data:
 * PrefsTables::FromJsonText then parses the text in full and words any error.
 */
#include "persistence/PrefsText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "persistence/Utf8.h"
#include "platform/engine/ValueParts.h"

namespace Vesk::PrefsText {
namespace {

using Json = PrefsType::Json;

// ---- writing ---------------------------------------------------------------

void WriteString(const std::string& s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  // Taken before the opening quote, so that the fallback below can drop all that was written for
  // this string and nothing before it.
  const std::size_t start = out.size();
  out += '"';
  while (p < end) {
    // Runs of plain characters are copied at once.
    const unsigned char* run = p;
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    unsigned char c = *p;
    if (c >= 0x80) {
      std::size_t n = Utf8Sequence(p, end);
      if (n == 0) {
        // Not UTF-8: the library's replacement rules, for this string only.
        out.resize(start);
        // dump adds its own quotes, which is why the text was cut back to before the opening one.
        // Its false argument keeps valid non-ASCII characters as they are, like the direct path.
        out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
      }
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++p;
  }
  out += '"';
}

template <class Int>
void WriteInteger(Int value, std::string& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// The text the library gives the number PrefsType::ValueToJson(float) makes:
// the double of the float's shortest decimal form, written by the library's
// own double formatting.
void WriteFloat(float f, std::string& out) {
  // NaN and the infinities have no JSON number, and the library's formatter used below takes
  // finite values only, so they must leave first.
  if (std::isnan(f)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(f)) {
    out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  // Whole numbers below 2^24 are their own shortest form: "12.0", "-0.0".
  if (std::fabs(f) < 16777216.0f && f == std::trunc(f)) {
    // The sign is written apart because the integer conversion would lose it for -0.0; signbit
    // sees it there, where f < 0 would not.
    if (std::signbit(f)) out += '-';
    WriteInteger(static_cast<std::int32_t>(std::fabs(f)), out);
    out += ".0";
    return;
  }
  char digits[32];
  auto r = std::to_chars(digits, digits + sizeof digits, f);
  double d = 0;
  std::from_chars(digits, r.ptr, d);
  char buf[64];
  // std::to_chars would not do here: it writes 16777216 for 2^24, where the library's dump writes
  // 16777216.0.
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, end);
}

void WriteValue(std::int32_t v, std::string& out) { WriteInteger(v, out); }
void WriteValue(float v, std::string& out) { WriteFloat(v, out); }
void WriteValue(bool v, std::string& out) { out += v ? "true" : "false"; }
void WriteValue(const std::string& v, std::string& out) { WriteString(v, out); }

// {"x":..,"y":..} of every part in order (ValueParts.h), each number
// written by write(part, out).
template <class T, class Write>
void WriteParts(const T& v, std::string& out, Write write) {
  // Part names go out unescaped, so they must stay plain identifiers. Their order is the one that
  // Reader::Members insists on.
  out += '{';
  bool first = true;
  Engine::EachPart(v, [&](const char* name, auto part) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
    write(part, out);
  });
  out += '}';
}

void WriteValue(const Engine::Quaternion& v, std::string& out) { WriteParts(v, out, WriteFloat); }
void WriteValue(const Engine::Vector2& v, std::string& out) { WriteParts(v, out, WriteFloat); }
void WriteValue(const Engine::Vector3& v, std::string& out) { WriteParts(v, out, WriteFloat); }
void WriteValue(const Engine::Color& c, std::string& out) { WriteParts(c, out, WriteFloat); }
void WriteValue(const Engine::Color32& c, std::string& out) {
  WriteParts(c, out, [](std::uint8_t part, std::string& o) { WriteInteger(static_cast<unsigned>(part), o); });
}
// Sprite values arrive here through their AssetRef base. No asset is written as null, which both
// readers turn back into an empty path.
void WriteValue(const PrefsType::AssetRef& v, std::string& out) {
  if (v.path.empty())
    out += "null";
  else
    WriteString(v.path, out);
}

// Both lists are written even when empty. Each goes by its own length, so code that fills a table
// directly must keep Keys and Values equally long: both readers refuse a table where they differ.
template <class T>
void WriteTable(const char* name, const PrefsType::KeyValuePair<T>& table, bool first, std::string& out) {
  if (!first) out += ',';
  out += '"';
  out += name;
  out += "\":{\"Keys\":[";
  for (std::size_t i = 0; i < table.Keys.size(); ++i) {
    if (i) out += ',';
    WriteString(table.Keys[i], out);
  }
  out += "],\"Values\":[";
  for (std::size_t i = 0; i < table.Values.size(); ++i) {
    if (i) out += ',';
    WriteValue(table.Values[i], out);
  }
  out += "]}";
}

// A generous guess of the text's size, so that it is allocated once.
std::size_t SizeHint(const PrefsTables& t) {
  std::size_t keys = 0, chars = 0;
  PrefsTables::EachTable(t, [&](const char*, const auto& table) {
    keys += table.Keys.size();
    for (const auto& k : table.Keys) chars += k.size();
    return true;
  });
  for (const auto& s : t.String.Values) chars += s.size();
  for (const auto& s : t.Sprite.Values) chars += s.path.size();
  // Only a hint: longer text just makes the string grow. A store holding one Int under "coins"
  // asks for 256 + 5 + 48 = 309 bytes.
  return 256 + chars + keys * 48;
}

// ---- reading -----------------------------------------------------------------

class Reader {
public:
  // Keeps pointers into the caller's text, which must outlive the reader. The bytes are unsigned
  // so that those from 0x80 up compare as large, not negative.
  explicit Reader(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  // On false, `out` may hold tables already read, so callers pass a scratch object. A trailing
  // comma fails, since a name must follow it, and so does anything but whitespace after the
  // closing brace.
  bool Document(PrefsTables& out) {
    if (!Take('{')) return false;
    unsigned seen = 0;
    if (!Take('}')) {
      do {
        std::string name;
        if (!String(name) || !Take(':') || !Table(name, out, seen)) return false;
      } while (Take(','));
      if (!Take('}')) return false;
    }
    Space();
    return p_ == end_;
  }

private:
  void Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Skips whitespace, then steps over `c` only if it is next. A failed call consumes no token, so
  // callers can use it to choose between alternatives.
  bool Take(char c) {
    Space();
    if (p_ < end_ && *p_ == static_cast<unsigned char>(c)) {
      ++p_;
      return true;
    }
    return false;
  }

  // Compares only the word's own length: in "nullx" the null matches, and the caller's next Take
  // refuses the x. The length test keeps memcmp inside the text.
  bool Word(const char* word) {
    Space();
    std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  bool Null() { return Word("null"); }

  static int Hex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads four digits, high one first: 00e9 goes 0, 0, 14, 14 * 16 + 9 = 233.
  bool Hex4(unsigned& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      int h = Hex(p_[i]);
      if (h < 0) return false;
      value = value * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  // Expects a code point up to 0x10FFFF that is no surrogate; String makes sure of both. For
  // example 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
  static void AppendUtf8(unsigned cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Replaces `out` with the unescaped string; on false it may hold the part read so far.
  // Whitespace is skipped only before the opening quote.
  bool String(std::string& out) {
    if (!Take('"')) return false;
    out.clear();
    for (;;) {
      const unsigned char* run = p_;
      while (p_ < end_ && *p_ >= 0x20 && *p_ < 0x80 && *p_ != '"' && *p_ != '\\') ++p_;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      unsigned char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      // JSON allows control characters in a string only as escapes.
      if (c < 0x20) return false;
      if (c >= 0x80) {
        std::size_t n = Utf8Sequence(p_, end_);
        if (n == 0) return false;
        out.append(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        continue;
      }
      // A backslash.
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          // A low surrogate may only follow a high one, and a high one needs a low one right after
          // it; a lone half has no UTF-8 form.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(cp, out);
          break;
        }
        default: return false;
      }
    }
  }

  // A JSON number; `integral` when it has neither fraction nor exponent.
  bool Number(const char*& first, const char*& last, bool& integral) {
    // Checks the JSON grammar itself because from_chars is laxer and would take 01 or "1.". p_
    // moves only when a whole token was found.
    Space();
    const unsigned char* s = p_;
    const unsigned char* q = p_;
    auto digit = [&](const unsigned char* at) { return at < end_ && *at >= '0' && *at <= '9'; };
    if (q < end_ && *q == '-') ++q;
    if (!digit(q)) return false;
    // A leading zero ends the whole part: of 01 only the 0 is taken, and the caller's next Take
    // fails on the 1.
    if (*q == '0') ++q;
    else
      while (digit(q)) ++q;
    integral = true;
    if (q < end_ && *q == '.') {
      integral = false;
      ++q;
      if (!digit(q)) return false;
      while (digit(q)) ++q;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      integral = false;
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (!digit(q)) return false;
      while (digit(q)) ++q;
    }
    first = reinterpret_cast<const char*>(s);
    last = reinterpret_cast<const char*>(q);
    p_ = q;
    return true;
  }

  // The double the JSON library makes of a number token: a whole number is a
  // 64-bit integer converted to double (so "-0" is +0), a fraction or exponent
  // (or a whole number beyond 64 bits) is parsed as a double.
  static bool NumberValue(const char* first, const char* last, bool integral, double& d) {
    if (integral) {
      // from_chars takes no minus sign for an unsigned type, so negative numbers go through the
      // signed one.
      if (*first == '-') {
        std::int64_t i = 0;
        auto r = std::from_chars(first, last, i);
        if (r.ec == std::errc() && r.ptr == last) {
          d = static_cast<double>(i);
          return true;
        }
      } else {
        std::uint64_t u = 0;
        auto r = std::from_chars(first, last, u);
        if (r.ec == std::errc() && r.ptr == last) {
          d = static_cast<double>(u);
          return true;
        }
      }
    }
    // Underflow and overflow are left to the general reader.
    auto r = std::from_chars(first, last, d);
    return r.ec == std::errc() && r.ptr == last;
  }

  // Refuses 3.0 and 1e2 as the general reader does, whatever their value. Parsing at 64 bits lets
  // 2147483648 be seen as too large for an Int instead of wrapping.
  bool Integer(std::int64_t lo, std::int64_t hi, std::int64_t& value) {
    const char *first, *last;
    bool integral = false;
    if (!Number(first, last, integral) || !integral) return false;
    auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last && value >= lo && value <= hi;
  }

  bool Value(std::int32_t& v) {
    std::int64_t x = 0;
    if (!Integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), x)) return false;
    v = static_cast<std::int32_t>(x);
    return true;
  }

  bool Value(float& v) {
    // The peek for a quote below does not skip whitespace itself, unlike String and Number.
    Space();
    if (p_ < end_ && *p_ == '"') {
      std::string s;
      if (!String(s)) return false;
      if (s == "NaN") v = std::numeric_limits<float>::quiet_NaN();
      else if (s == "Infinity") v = std::numeric_limits<float>::infinity();
      else if (s == "-Infinity") v = -std::numeric_limits<float>::infinity();
      else return false;
      return true;
    }
    const char *first, *last;
    bool integral = false;
    if (!Number(first, last, integral)) return false;
    double d = 0;
    if (!NumberValue(first, last, integral, d)) return false;
    constexpr double kLimit = 0x1.ffffffp127;  // as the general reader: finite floats only
    // The bound lies above the largest float on purpose: that float's shortest text,
    // 3.4028235e+38, is as a double slightly larger than the float, and must still read back.
    if (!(std::fabs(d) < kLimit)) return false;
    v = static_cast<float>(d);
    return true;
  }

  bool Value(bool& v) {
    if (Word("true")) v = true;
    else if (Word("false")) v = false;
    else return false;
    return true;
  }

  // Null reads as the empty string, as in ValueFromJson. When the word does not match, p_ still
  // stands before the string.
  bool Value(std::string& v) {
    if (Null()) {
      v.clear();
      return true;
    }
    return String(v);
  }

  bool Value(PrefsType::AssetRef& v) {
    if (Null()) {
      v.path.clear();
      return true;
    }
    return String(v.path);
  }

  // {"a":1,"b":2,...} with exactly these member names in this order.
  template <std::size_t N, class Read>
  bool Members(const char* const (&names)[N], Read read) {
    // Parts in another order, such as {"y":2,"x":1}, are valid to the general reader, which finds
    // them by name; here they end the direct reading.
    if (!Take('{')) return false;
    std::string name;
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0 && !Take(',')) return false;
      if (!String(name) || name != names[i] || !Take(':') || !read(i)) return false;
    }
    return Take('}');
  }

  // Every part of a vector, rotation or colour, by name in order (ValueParts.h).
  template <class T>
  bool Floats(T& v) {
    // Name i is read into member i, so kNames and kMembers must list the parts in the same order.
    return Members(Engine::Parts<T>::kNames, [&](std::size_t i) { return Value(v.*Engine::Parts<T>::kMembers[i]); });
  }

  bool Value(Engine::Quaternion& v) { return Floats(v); }
  bool Value(Engine::Vector2& v) { return Floats(v); }
  bool Value(Engine::Vector3& v) { return Floats(v); }
  bool Value(Engine::Color& c) { return Floats(c); }
  bool Value(Engine::Color32& c) {
    using P = Engine::Parts<Engine::Color32>;
    return Members(P::kNames, [&](std::size_t i) {
      std::int64_t x = 0;
      if (!Integer(0, 255, x)) return false;
      // Integer has already refused anything outside 0..255, so the cast loses nothing.
      c.*P::kMembers[i] = static_cast<std::uint8_t>(x);
      return true;
    });
  }

  template <class Item, class Read>
  bool List(std::vector<Item>& list, Read read) {
    if (!Take('[')) return false;
    list.clear();
    if (Take(']')) return true;
    do {
      // Reading into a local works for every element type, including bool: a vector<bool> has no
      // elements that a bool& could bind to.
      Item item{};
      if (!read(item)) return false;
      list.push_back(std::move(item));
    } while (Take(','));
    return Take(']');
  }

  template <class T>
  bool ReadTable(PrefsType::KeyValuePair<T>& table) {
    // Takes Keys and Values in either order, each at most once; a repeated or unknown member
    // fails. A missing list counts as empty, so {} is an empty table, while {"Keys":["a"]} fails
    // on the sizes.
    if (!Take('{')) return false;
    bool keys = false, values = false;
    if (!Take('}')) {
      std::string name;
      do {
        if (!String(name) || !Take(':')) return false;
        if (name == "Keys" && !keys) {
          keys = true;
          if (!List(table.Keys, [&](std::string& k) { return String(k); })) return false;
        } else if (name == "Values" && !values) {
          values = true;
          if (!List(table.Values, [&](T& v) { return Value(v); })) return false;
        } else {
          return false;
        }
      } while (Take(','));
      if (!Take('}')) return false;
    }
    return table.Keys.size() == table.Values.size();
  }

  // The table `name`, once; `seen` has a bit for each table already read.
  bool Table(const std::string& name, PrefsTables& t, unsigned& seen) {
    // The bit moves up once for each table passed: Float is third, so its bit is 4. A second
    // "Float" finds that bit set and fails, and an unknown name matches nothing and leaves `read`
    // false.
    unsigned bit = 1;
    bool read = false;
    PrefsTables::EachTable(t, [&](const char* tableName, auto& table) {
      if (name != tableName) {
        bit <<= 1;
        return true;
      }
      read = !(seen & bit) && ReadTable(table);
      seen |= bit;
      // Ends the walk at the matching table; the outcome is in `read`, not in what EachTable
      // returns.
      return false;
    });
    return read;
  }

  // The next unread byte; it only moves forward and never passes end_.
  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace

void Write(const PrefsTables& t, std::string& out) {
  // `out` is emptied before the tables are read, so it must not be a string held in `t`.
  out.clear();
  out.reserve(SizeHint(t));
  out += '{';
  bool first = true;
  PrefsTables::EachTable(t, [&](const char* name, const auto& table) {
    WriteTable(name, table, first, out);
    first = false;
    return true;
  });
  out += '}';
}

bool TryRead(std::string_view text, PrefsTables& out) {
  // Starting from empty tables means that a table absent from the text comes out empty instead of
  // keeping what `out` held.
  PrefsTables read;
  if (!Reader(text).Document(read)) return false;
  out = std::move(read);
  return true;
}

}  // namespace Vesk::PrefsText
