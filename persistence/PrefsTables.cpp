#include "persistence/PrefsTables.h"

#include "persistence/JsonText.h"
#include "persistence/PrefsText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/ValueParts.h"

namespace Vesk::PrefsType {
namespace {

struct LogSwitch {
  std::mutex mutex;
  std::function<bool()> infoOn;
};

LogSwitch& Switch() {
  static LogSwitch s;
  return s;
}

// A float as the double of its shortest decimal form, so that 0.1f is
// written 0.1 and not 0.10000000149011612; it reads back to the same float.
Json FloatJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return static_cast<double>(f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// The saved file's rules for numbers and compound values are its own, not
// the scene files' (platform/engine/Reflection.cpp), and must stay so: a
// saved value is only ever what the store wrote, so reading is exact and
// whole. A float is a number inside float range or one of the strings that
// the writer uses for NaN and the infinities (the scene reader takes any
// number and knows no strings); vectors, rotations and colours are objects
// with every component present (the scene reader also takes arrays, partial
// objects, "#rrggbb" colours and a rotation as degrees, which an author
// writes by hand, but which a saved file never holds); Color32 components are
// integers 0..255 (scene files have no such type). Only the parts' names and
// their order are shared with the scene files (platform/engine/ValueParts.h).
// The writer, too, is the store's own: each float in its shortest form and
// NaN and the infinities as strings, where the scene codec writes the float
// as it is.
Engine::Status FloatFrom(const Json& json, float& out) {
  if (json.is_string()) {
    const auto& s = json.get_ref<const std::string&>();
    if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
    else {
      return Engine::Error{"\"" + s + "\" is not a number"};
    }
    return {};
  }
  if (!json.is_number()) {
    return Engine::Error{std::string("expected a number, found ") + json.type_name()};
  }
  double d = json.get<double>();
  // Halfway between the largest float and 2^128: everything below rounds to a
  // finite float.
  constexpr double kLimit = 0x1.ffffffp127;
  if (!(std::fabs(d) < kLimit)) {
    return Engine::Error{"number " + json.dump() + " is out of the float range"};
  }
  out = static_cast<float>(d);
  return {};
}

Engine::Status IntegerFrom(const Json& json, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  bool ok = false;
  if (json.is_number_unsigned()) {
    auto u = json.get<std::uint64_t>();
    ok = u <= static_cast<std::uint64_t>(hi);
    out = static_cast<std::int64_t>(u);
  } else if (json.is_number_integer()) {
    out = json.get<std::int64_t>();
    ok = true;
  } else {
    return Engine::Error{std::string("expected an integer, found ") +
                         (json.is_number() ? json.dump() : json.type_name())};
  }
  if (!ok || out < lo || out > hi) {
    return Engine::Error{"integer " + json.dump() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi)};
  }
  return {};
}

// An object of every part of `value`, each written by write(part).
template <class T, class Write>
Json PartsObject(const T& value, Write write) {
  Json j = Json::object();
  Engine::EachPart(value, [&](const char* name, auto part) { j[name] = write(part); });
  return j;
}

// Reads every part of `value` from an object, each with read(json, part):
// all of them, or none on failure.
template <class T, class Read>
Engine::Status Components(const Json& json, T& value, Read read) {
  if (!json.is_object()) {
    return Engine::Error{std::string("expected an object, found ") + json.type_name()};
  }
  T got = value;
  Engine::Status status;
  Engine::EachPart(got, [&](const char* name, auto& part) {
    if (!status) return;  // the first failure stands
    auto it = json.find(name);
    if (it == json.end()) {
      status = Engine::Error{std::string("component \"") + name + "\" is missing"};
      return;
    }
    if (Engine::Status read_ = read(*it, part); !read_)
      status = Engine::Error{std::string("component \"") + name + "\": " + read_.error().message};
  });
  if (!status) return status;
  value = got;
  return {};
}

Engine::Status ByteFrom(const Json& json, std::uint8_t& out) {
  std::int64_t v = 0;
  if (Engine::Status in = IntegerFrom(json, 0, 255, v); !in) return in;
  out = static_cast<std::uint8_t>(v);
  return {};
}

}  // namespace

void SetCreatedKeyLogging(std::function<bool()> infoOn) {
  LogSwitch& s = Switch();
  std::lock_guard lock(s.mutex);
  s.infoOn = std::move(infoOn);
}

void LogCreatedKey(const std::string& key) {
  std::function<bool()> infoOn;
  {
    LogSwitch& s = Switch();
    std::lock_guard lock(s.mutex);
    infoOn = s.infoOn;
  }
  if (infoOn && infoOn()) Engine::Log::Info("[PlayerPrefs]Created key [" + key + "]");
}

Json ValueToJson(std::int32_t value) { return value; }
Json ValueToJson(float value) { return FloatJson(value); }
Json ValueToJson(bool value) { return value; }
Json ValueToJson(const std::string& value) { return value; }

Json ValueToJson(const Engine::Quaternion& v) { return PartsObject(v, FloatJson); }
Json ValueToJson(const Engine::Vector2& v) { return PartsObject(v, FloatJson); }
Json ValueToJson(const Engine::Vector3& v) { return PartsObject(v, FloatJson); }
Json ValueToJson(const Engine::Color& c) { return PartsObject(c, FloatJson); }
Json ValueToJson(const Engine::Color32& c) {
  return PartsObject(c, [](std::uint8_t part) { return Json(part); });
}

Json ValueToJson(const AssetRef& value) {
  if (value.path.empty()) return nullptr;
  return value.path;
}

Engine::Status ValueFromJson(const Json& json, std::int32_t& value) {
  std::int64_t v = 0;
  if (Engine::Status in =
          IntegerFrom(json, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), v);
      !in)
    return in;
  value = static_cast<std::int32_t>(v);
  return {};
}

Engine::Result<const Json*> ReadTableKeys(const Json& json, const std::string& name, std::vector<std::string>& keys) {
  if (!json.is_object()) {
    return Engine::Error{"table \"" + name + "\" must be a JSON object"};
  }
  if (auto it = json.find("Keys"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) {
      return Engine::Error{"\"" + name + "\".Keys must be an array"};
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& k = (*it)[i];
      if (!k.is_string()) {
        return Engine::Error{"\"" + name + "\".Keys[" + std::to_string(i) + "] must be a string"};
      }
      keys.push_back(k.get<std::string>());
    }
  }
  if (auto it = json.find("Values"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) {
      return Engine::Error{"\"" + name + "\".Values must be an array"};
    }
    return &*it;
  }
  return static_cast<const Json*>(nullptr);
}

Engine::Error TableValueError(const std::string& name, std::size_t i, const std::string& message) {
  return Engine::Error{"\"" + name + "\".Values[" + std::to_string(i) + "]: " + message};
}

Engine::Status CheckTableSizes(const std::string& name, std::size_t keys, std::size_t values) {
  if (keys == values) return {};
  return Engine::Error{"table \"" + name + "\" has " + std::to_string(keys) + " keys but " + std::to_string(values) +
                       " values"};
}

Engine::Status ValueFromJson(const Json& json, float& value) { return FloatFrom(json, value); }

Engine::Status ValueFromJson(const Json& json, bool& value) {
  if (!json.is_boolean()) {
    return Engine::Error{std::string("expected true or false, found ") + json.type_name()};
  }
  value = json.get<bool>();
  return {};
}

Engine::Status ValueFromJson(const Json& json, std::string& value) {
  if (json.is_null()) {
    value.clear();
    return {};
  }
  if (!json.is_string()) {
    return Engine::Error{std::string("expected a string, found ") + json.type_name()};
  }
  value = json.get<std::string>();
  return {};
}

Engine::Status ValueFromJson(const Json& json, Engine::Quaternion& v) { return Components(json, v, FloatFrom); }
Engine::Status ValueFromJson(const Json& json, Engine::Vector2& v) { return Components(json, v, FloatFrom); }
Engine::Status ValueFromJson(const Json& json, Engine::Vector3& v) { return Components(json, v, FloatFrom); }
Engine::Status ValueFromJson(const Json& json, Engine::Color& c) { return Components(json, c, FloatFrom); }
Engine::Status ValueFromJson(const Json& json, Engine::Color32& c) { return Components(json, c, ByteFrom); }

Engine::Status ValueFromJson(const Json& json, AssetRef& value) {
  if (json.is_null()) {
    value.path.clear();
    return {};
  }
  if (!json.is_string()) {
    return Engine::Error{std::string("expected an asset path or null, found ") + json.type_name()};
  }
  value.path = json.get<std::string>();
  return {};
}

}  // namespace Vesk::PrefsType

namespace Vesk {

void PrefsTables::DeleteAll() {
  Int.Clear();
  Bool.Clear();
  Float.Clear();
  String.Clear();
  Vector2.Clear();
  Vector3.Clear();
  Sprite.Clear();
  Color.Clear();
  Color32.Clear();
}

void PrefsTables::DeleteKey(const std::string& key) {
  Int.Delete(key);
  Float.Delete(key);
  String.Delete(key);
  Bool.Delete(key);
  Vector2.Delete(key);
  Vector3.Delete(key);
  Sprite.Delete(key);
  Color.Delete(key);
  Color32.Delete(key);
}

bool PrefsTables::HasKey(const std::string& key) const {
  return Int.HasKey(key) || Float.HasKey(key) || String.HasKey(key) || Bool.HasKey(key) || Vector2.HasKey(key) ||
         Vector3.HasKey(key) || Sprite.HasKey(key) || Color.HasKey(key);
}

void PrefsTables::SetInt(const std::string& key, std::int32_t value) {
  Int.InitKey(key, 0);
  Int.SetItem(key, value);
}

std::int32_t PrefsTables::GetInt(const std::string& key, std::int32_t defaultValue) {
  Int.InitKey(key, defaultValue);
  return Int.Item(key).value_or(defaultValue);
}

void PrefsTables::SetFloat(const std::string& key, float value) {
  Float.InitKey(key, 0.0f);
  Float.SetItem(key, value);
}

float PrefsTables::GetFloat(const std::string& key, float defaultValue) {
  Float.InitKey(key, defaultValue);
  return Float.Item(key).value_or(defaultValue);
}

void PrefsTables::SetBool(const std::string& key, bool value) {
  Bool.InitKey(key, false);
  Bool.SetItem(key, value);
}

bool PrefsTables::GetBool(const std::string& key, bool defaultValue) {
  Bool.InitKey(key, defaultValue);
  return Bool.Item(key).value_or(defaultValue);
}

void PrefsTables::SetString(const std::string& key, const std::string& value) {
  String.InitKey(key, std::string());
  String.SetItem(key, value);
}

std::string PrefsTables::GetString(const std::string& key, const std::string& defaultValue) {
  String.InitKey(key, defaultValue);
  return String.Item(key).value_or(defaultValue);
}

PrefsType::Json PrefsTables::ToJson() const {
  PrefsType::Json json = PrefsType::Json::object();
  EachTable(*this, [&](const char* name, const auto& table) {
    json[name] = table.ToJson();
    return true;
  });
  return json;
}

std::string PrefsTables::ToJsonText() const {
  std::string text;
  PrefsText::Write(*this, text);
  return text;
}

namespace {

template <class Table>
Engine::Status ReadTable(const PrefsType::Json& json, const char* name, Table& table) {
  auto it = json.find(name);
  if (it == json.end() || it->is_null()) return {};
  return Table::FromJson(*it, table, name);
}

}  // namespace

Engine::Status PrefsTables::FromJson(const PrefsType::Json& json, PrefsTables& out) {
  if (!json.is_object())
    return Engine::Error{std::string("preferences must be a JSON object, found ") + json.type_name()};
  PrefsTables t;
  Engine::Status read;
  if (!EachTable(t, [&](const char* name, auto& table) { return (read = ReadTable(json, name, table)).ok(); }))
    return read;
  out = std::move(t);
  return {};
}

Engine::Status PrefsTables::FromJsonText(const std::string& text, PrefsTables& out) {
  if (PrefsText::TryRead(text, out)) return {};
  // The direct reader reads only the tables' own fixed shape; anything else
  // comes here, through the checked parser.
  Engine::Result<PrefsType::Json> json = ParseJsonText(text);
  if (!json) return Engine::Error{"preferences: " + json.error().message};
  return FromJson(*json, out);
}

}  // namespace Vesk
