#pragma once
// The preference store: named values of ten kinds in one saved object.
//
//   int coins = PlayerPrefs::GetInt("coins", 0);   // a missing key stores the default
//   PlayerPrefs::SetInt("coins", coins + 1);
//   PlayerPrefs::instance()->Vector2.InitKey("spot", {1, 2});   // the other tables
//   PlayerPrefs::Save();                           // now; it is also saved on quit
//
// Every static operation first reads instance(), which opens the file
// DATA/(PlayerPrefs).zu on first use (File.h). Changes stay in memory until a
// save: on quit, on pause (Device saveEvent OnPause) or PlayerPrefs::Save().
// The rules of the tables and of DeleteAll, DeleteKey and HasKey (which skip
// some tables) are in PrefsTables.h. With the Device Info bit on, a key that
// a table adds logs "[PlayerPrefs]Created key [KEY]".
// All operations are for the main thread.
//
// The static operations always act on instance(), also when called through
// another object: for a store opened apart (File::Open<PlayerPrefs>("Other"))
// use its PrefsTables part, other->PrefsTables::SetInt("a", 1), or its tables.

#include <cstdint>
#include <string>

#include "persistence/PrefsTables.h"
#include "persistence/Serializable.h"

namespace Vesk {

class PlayerPrefs final : public Serializable<PlayerPrefs>, public PrefsTables {
public:
  // The ten tables as fields, in order: Int, String, Float, Bool, Quaternion,
  // Vector2, Vector3, Sprite, Color, Color32.
  static void Reflect(Engine::TypeBuilder<PlayerPrefs>& t);

  // The JSON text of the fields above, written and read directly.
  static void WriteSavedText(const PlayerPrefs& prefs, std::string& text);
  static Engine::Status ReadSavedText(const std::string& text, PlayerPrefs& out);

  static void DeleteAll();
  static void DeleteKey(const std::string& key);
  static bool HasKey(const std::string& key);
  static void SetInt(const std::string& key, std::int32_t value);
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key, bool defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
};

// A component whose start hook does nothing.
class PlayerPrefsDemo : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<PlayerPrefsDemo>&) {}
  void Start() override {}
};

}  // namespace Vesk
