#pragma once
// The typed key-value tables of the preference store, and the store's rules.
//
//   PrefsTables t;                       // ten empty tables
//   t.SetInt("coins", 3);
//   int coins = t.GetInt("coins", 0);    // 3; a missing key stores the default
//   t.Vector2.InitKey("spot", {1, 2});
//   std::string json = t.ToJsonText();   // compact, tables in field order
//   PrefsTables back;
//   if (Engine::Status read = PrefsTables::FromJson(parsed, back); !read) ... read.error().message ...
//
// Each table (PrefsType::KeyValuePair<T>) holds two parallel lists, Keys and
// Values; a key occurs at most once as long as only InitKey adds entries.
// Keys compare by exact, case-sensitive equality. The same key may be in
// several tables at once; the tables are independent.
//
// JSON form of a table: {"Keys":[...],"Values":[...]}. Values are integers
// (Int), numbers (Float), true/false (Bool), strings (String), objects of
// x, y (z, w) for vectors and rotations, r, g, b, a for colours (floats for
// Color, integers 0..255 for Color32), and the asset path string or null for
// sprite and material references. A float that JSON cannot hold is written
// as one of the strings "NaN", "Infinity", "-Infinity" and read back from it.
// Reading accepts a missing table or list as empty and ignores members it
// does not know; a value of the wrong kind, a component missing, a number out
// of its type's range or Keys and Values of different lengths is an error
// that names the table and the entry.
//
// The tables log "[PlayerPrefs]Created key [KEY]" when InitKey adds a key and
// the switch set with SetCreatedKeyLogging says so (off until set; the
// persistence registration points it at the Device Info bit).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Math.h"

namespace Vesk::PrefsType {

using Json = nlohmann::ordered_json;

// A reference to an engine asset, kept by its asset path; "" is no asset.
struct AssetRef {
  std::string path;
  friend bool operator==(const AssetRef&, const AssetRef&) = default;
};
struct SpriteRef : AssetRef {};
struct MaterialRef : AssetRef {};

// Whether InitKey logs its creation line; called on each added key. The
// preference store points it at the Info bit of the device settings.
void SetCreatedKeyLogging(std::function<bool()> infoOn);
// Logs the creation line of `key` when the switch is on.
void LogCreatedKey(const std::string& key);

// JSON of one value, and its strict reading (an error that says what is
// wrong).
Json ValueToJson(std::int32_t value);
Json ValueToJson(float value);
Json ValueToJson(bool value);
Json ValueToJson(const std::string& value);
Json ValueToJson(const Engine::Quaternion& value);
Json ValueToJson(const Engine::Vector2& value);
Json ValueToJson(const Engine::Vector3& value);
Json ValueToJson(const Engine::Color& value);
Json ValueToJson(const Engine::Color32& value);
Json ValueToJson(const AssetRef& value);
Engine::Status ValueFromJson(const Json& json, std::int32_t& value);
Engine::Status ValueFromJson(const Json& json, float& value);
Engine::Status ValueFromJson(const Json& json, bool& value);
Engine::Status ValueFromJson(const Json& json, std::string& value);
Engine::Status ValueFromJson(const Json& json, Engine::Quaternion& value);
Engine::Status ValueFromJson(const Json& json, Engine::Vector2& value);
Engine::Status ValueFromJson(const Json& json, Engine::Vector3& value);
Engine::Status ValueFromJson(const Json& json, Engine::Color& value);
Engine::Status ValueFromJson(const Json& json, Engine::Color32& value);
Engine::Status ValueFromJson(const Json& json, AssetRef& value);

// What reading a table's JSON form does alike for every value type, each
// error naming the table. ReadTableKeys checks that the form is an object
// whose keys and values are lists, reads the keys into `keys` and gives the
// list of values (null when there is none); TableValueError words the error
// of value `i`; CheckTableSizes finds as many keys as values, or says how
// many of each there are.
Engine::Result<const Json*> ReadTableKeys(const Json& json, const std::string& name, std::vector<std::string>& keys);
Engine::Error TableValueError(const std::string& name, std::size_t i, const std::string& message);
Engine::Status CheckTableSizes(const std::string& name, std::size_t keys, std::size_t values);

template <class T>
class KeyValuePair {
public:
  using ValueType = T;

  std::vector<std::string> Keys;
  std::vector<T> Values;

  // Empties both lists.
  void Clear() {
    Keys.clear();
    Values.clear();
  }

  // Removes the last entry of `key`, if any.
  void Delete(const std::string& key) {
    for (std::size_t i = Keys.size(); i-- > 0;) {
      if (Keys[i] == key) {
        Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < Values.size()) Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  bool HasKey(const std::string& key) const {
    for (std::size_t i = Keys.size(); i-- > 0;)
      if (Keys[i] == key) return true;
    return false;
  }

  // Appends `key` with `defaultValue` unless the key is present; logs the
  // creation line for a new key (see SetCreatedKeyLogging).
  void InitKey(const std::string& key, const T& defaultValue) {
    if (HasKey(key)) return;
    Keys.push_back(key);
    Values.push_back(defaultValue);
    LogCreatedKey(key);
  }

  // The value of the first entry of `key`; empty when the key is absent.
  std::optional<T> Item(const std::string& key) const {
    for (std::size_t i = 0; i < Keys.size() && i < Values.size(); ++i)
      if (Keys[i] == key) return Values[i];
    return std::nullopt;
  }

  // Sets the value of every entry of `key`; adds nothing when it is absent.
  // Returns whether some entry was set.
  bool SetItem(const std::string& key, const T& value) {
    bool set = false;
    for (std::size_t i = 0; i < Keys.size() && i < Values.size(); ++i) {
      if (Keys[i] == key) {
        Values[i] = value;
        set = true;
      }
    }
    return set;
  }

  Json ToJson() const {
    Json keys = Json::array();
    for (const auto& k : Keys) keys.push_back(k);
    Json values = Json::array();
    for (const auto& v : Values) values.push_back(ValueToJson(v));
    Json json = Json::object();
    json["Keys"] = std::move(keys);
    json["Values"] = std::move(values);
    return json;
  }

  // Reads the JSON form (see the top of this file). `name` is the table's
  // name for the error text. On failure `out` is unchanged.
  static Engine::Status FromJson(const Json& json, KeyValuePair& out, const std::string& name) {
    KeyValuePair table;
    Engine::Result<const Json*> values = ReadTableKeys(json, name, table.Keys);
    if (!values) return values.error();
    if (const Json* list = *values) {
      for (std::size_t i = 0; i < list->size(); ++i) {
        T value{};
        if (Engine::Status read = ValueFromJson((*list)[i], value); !read)
          return TableValueError(name, i, read.error().message);
        table.Values.push_back(std::move(value));
      }
    }
    if (Engine::Status sizes = CheckTableSizes(name, table.Keys.size(), table.Values.size()); !sizes) return sizes;
    out = std::move(table);
    return {};
  }
};

class IntPrefs : public KeyValuePair<std::int32_t> {};
class StringPrefs : public KeyValuePair<std::string> {};
class FloatPrefs : public KeyValuePair<float> {};
class BoolPrefs : public KeyValuePair<bool> {};
class QuaternionPrefs : public KeyValuePair<Engine::Quaternion> {};
class Vector2Prefs : public KeyValuePair<Engine::Vector2> {};
class Vector3Prefs : public KeyValuePair<Engine::Vector3> {};
class SpritePrefs : public KeyValuePair<SpriteRef> {};
class ColorPrefs : public KeyValuePair<Engine::Color> {};
class Color32Prefs : public KeyValuePair<Engine::Color32> {};
class MaterialPrefs : public KeyValuePair<MaterialRef> {};

// For nlohmann's get<>/assignment of a table; from_json throws
// nlohmann::json::exception (other_error) where FromJson would fail.
template <class T>
void to_json(Json& json, const KeyValuePair<T>& table) {
  json = table.ToJson();
}
template <class T>
void from_json(const Json& json, KeyValuePair<T>& table) {
  if (Engine::Status read = KeyValuePair<T>::FromJson(json, table, "table"); !read)
    throw Json::other_error::create(501, read.error().message, &json);
}

}  // namespace Vesk::PrefsType

namespace Vesk {

// The ten tables of the preference store, in their field order, with the
// store's operations across them. The store object holds these as its
// fields; its static operations forward to the instance ones here.
struct PrefsTables {
  PrefsType::IntPrefs Int;
  PrefsType::StringPrefs String;
  PrefsType::FloatPrefs Float;
  PrefsType::BoolPrefs Bool;
  PrefsType::QuaternionPrefs Quaternion;
  PrefsType::Vector2Prefs Vector2;
  PrefsType::Vector3Prefs Vector3;
  PrefsType::SpritePrefs Sprite;
  PrefsType::ColorPrefs Color;
  PrefsType::Color32Prefs Color32;

  // Calls f(name, table) for the ten tables in field order, with their JSON
  // names, until f returns false; returns whether it never did. `Tables` is
  // PrefsTables or const PrefsTables.
  template <class Tables, class F>
  static bool EachTable(Tables& t, F&& f) {
    return f("Int", t.Int) && f("String", t.String) && f("Float", t.Float) && f("Bool", t.Bool) &&
           f("Quaternion", t.Quaternion) && f("Vector2", t.Vector2) && f("Vector3", t.Vector3) &&
           f("Sprite", t.Sprite) && f("Color", t.Color) && f("Color32", t.Color32);
  }

  // These three reach only some of the tables, so that keys kept in the
  // others (through their own table's methods) survive them:
  // Empties every table but Quaternion.
  void DeleteAll();
  // Removes `key` from every table but Quaternion.
  void DeleteKey(const std::string& key);
  // True when one of Int, Float, String, Bool, Vector2, Vector3, Sprite and
  // Color holds `key` (Quaternion and Color32 are not consulted).
  bool HasKey(const std::string& key) const;

  // Set: make the key with the neutral value if absent, then set it.
  // Get: make the key with `defaultValue` if absent, then return its value.
  void SetInt(const std::string& key, std::int32_t value);
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  void SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float defaultValue);
  void SetBool(const std::string& key, bool value);
  bool GetBool(const std::string& key, bool defaultValue);
  void SetString(const std::string& key, const std::string& value);
  std::string GetString(const std::string& key, const std::string& defaultValue);

  // {"Int":{...},"String":{...},...,"Color32":{...}}
  PrefsType::Json ToJson() const;
  // ToJson as compact text, byte for byte (written directly, see
  // PrefsText.h). Bytes that are not UTF-8 in keys or strings are written as
  // U+FFFD, so this never fails.
  std::string ToJsonText() const;
  // On failure `out` is unchanged and the error names the table and entry.
  static Engine::Status FromJson(const PrefsType::Json& json, PrefsTables& out);
  static Engine::Status FromJsonText(const std::string& text, PrefsTables& out);
};

}  // namespace Vesk
