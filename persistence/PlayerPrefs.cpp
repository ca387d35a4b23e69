/*
 * Gives the preference tables a static interface, each call passing through instance() to the
 * PrefsTables method of the same name. Two static hooks supply the saved text, so File::WriteText
 * and File::ReadText use them instead of the reflected fields.
 */
#include "persistence/PlayerPrefs.h"

#include "persistence/PrefsCodec.h"
#include "persistence/PrefsText.h"

namespace Vesk {

// File::Open looks the type up before any text is read, so it must be registered even though its
// text bypasses these fields.
void PlayerPrefs::Reflect(Engine::TypeBuilder<PlayerPrefs>& t) {
  t.Field("Int", &PlayerPrefs::Int);
  t.Field("String", &PlayerPrefs::String);
  t.Field("Float", &PlayerPrefs::Float);
  t.Field("Bool", &PlayerPrefs::Bool);
  t.Field("Quaternion", &PlayerPrefs::Quaternion);
  t.Field("Vector2", &PlayerPrefs::Vector2);
  t.Field("Vector3", &PlayerPrefs::Vector3);
  t.Field("Sprite", &PlayerPrefs::Sprite);
  t.Field("Color", &PlayerPrefs::Color);
  t.Field("Color32", &PlayerPrefs::Color32);
}

void PlayerPrefs::WriteSavedText(const PlayerPrefs& prefs, std::string& text) { PrefsText::Write(prefs, text); }

// File's records pass a fresh object as `out` and swap it in only on success, so a failed read
// leaves the live tables alone.
Engine::Status PlayerPrefs::ReadSavedText(const std::string& text, PlayerPrefs& out) {
  return PrefsTables::FromJsonText(text, out);
}

// The PrefsTables:: qualifier is needed: an unqualified name would find this static method again
// and recurse without end.
void PlayerPrefs::DeleteAll() { instance()->PrefsTables::DeleteAll(); }
void PlayerPrefs::DeleteKey(const std::string& key) { instance()->PrefsTables::DeleteKey(key); }
bool PlayerPrefs::HasKey(const std::string& key) { return instance()->PrefsTables::HasKey(key); }

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { instance()->PrefsTables::SetInt(key, value); }
std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
  return instance()->PrefsTables::GetInt(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { instance()->PrefsTables::SetFloat(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return instance()->PrefsTables::GetFloat(key, defaultValue);
}
void PlayerPrefs::SetBool(const std::string& key, bool value) { instance()->PrefsTables::SetBool(key, value); }
bool PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
  return instance()->PrefsTables::GetBool(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  instance()->PrefsTables::SetString(key, value);
}
// Returned by value, so the caller's string outlives later changes to the key.
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return instance()->PrefsTables::GetString(key, defaultValue);
}

}  // namespace Vesk
