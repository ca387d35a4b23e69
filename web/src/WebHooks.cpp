// Functions the page's scripts call (Module.ccall), for browser tests and
// tools; the game itself never needs them.
//
//   slime_object_screen(name, dx, dy)  where the object (plus a world offset)
//       is on the page, as a player's eye sees it: JSON
//       {"found":true,"active":true,"touchable":true,"x":195.0,"y":420.5,"unit":69.3}
//       x, y in CSS pixels from the page's top left; unit: CSS pixels per world unit
//   slime_save_write(name, json)  writes a save file (the record stream of the
//       enciphered text) named `name` in the persistent data directory
//   slime_save_read(name)         reads one back: {"ok":true,"text":"..."}
//       or {"ok":false,"error":"..."}
//   slime_prefs_set(kind, key, value)  PlayerPrefs.SetInt / SetFloat / SetBool /
//       SetString (kind "int", "float", "bool", "string"; value as JSON text)
//   slime_prefs_get(kind, key)         {"ok":true,"value":...} (a missing key
//       gives, and stores, 0, 0.0, false or "", as PlayerPrefs does)
//   slime_prefs_save()                 PlayerPrefs.Save(): the file now
//   slime_redraw_whole()               draws the last frame again on the whole
//       canvas (the frames draw only what changed since the one before)
//
// Returned strings stay valid until the next call of the same function.

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "persistence/Cryptography.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedBytes.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/os/Files.h"
#include "web/src/WebProgram.h"

namespace {

using Json = nlohmann::ordered_json;

// Save files are a few kilobytes; this keeps a wrong file from filling the memory.
constexpr std::size_t kMaxSaveSize = 16u * 1024 * 1024;

// A plain file name in the data directory: no folders, nothing hidden.
bool SafeName(const std::string& name, std::string& error) {
  if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
      name[0] == '.') {
    error = "\"" + name + "\" is not a file name in the data directory";
    return false;
  }
  return true;
}

const char* Hold(std::string& slot, const Json& j) {
  slot = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  return slot.c_str();
}

Json Failure(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_object_screen(const char* name, float dx, float dy) {
  static std::string result;
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(name ? name : "");
  Engine::Camera* cam = Engine::Camera::main();
  Backends::WebBackend* backend = WebProgram::backend();
  if (!o || !cam || !backend) return Hold(result, Json{{"found", false}});
  auto* collider = o->GetComponent<Engine::Collider2D>();
  Engine::Vector3 world = o->transform()->position() + Engine::Vector3(dx, dy, 0);
  Engine::Vector3 s = cam->WorldToScreenPoint(world);
  Engine::Vector3 s1 = cam->WorldToScreenPoint(world + Engine::Vector3(0, 1, 0));
  Engine::Vector2 page = backend->ToPage({s.x, s.y});
  return Hold(result, Json{{"found", true},
                           {"active", o->activeInHierarchy()},
                           {"touchable", o->activeInHierarchy() && collider && collider->enabled()},
                           {"x", page.x},
                           {"y", page.y},
                           {"unit", s1.y - s.y}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_save_write(const char* name, const char* text) {
  static std::string result;
  std::string file = name ? name : "", error;
  if (!SafeName(file, error)) return Hold(result, Failure(error));
  Engine::Result<Vesk::CipherKeys> keys = Vesk::Cryptography::Keys();
  if (!keys) return Hold(result, Failure(keys.error().message));
  Engine::Result<std::string> bytes = Vesk::SavedBytes::Seal(text ? text : "", *keys);
  if (!bytes) return Hold(result, Failure(bytes.error().message));
  if (Engine::Status written = Engine::Files::WriteAtomic(Engine::Application::persistentDataPath() + "/" + file, *bytes);
      !written)
    return Hold(result, Failure(written.error().message));
  return Hold(result, Json{{"ok", true}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_save_read(const char* name) {
  static std::string result;
  std::string file = name ? name : "", error;
  if (!SafeName(file, error)) return Hold(result, Failure(error));
  Engine::Result<std::string> bytes = Engine::Files::Read(Engine::Application::persistentDataPath() + "/" + file, kMaxSaveSize);
  if (!bytes) return Hold(result, Failure(bytes.error().message));
  Engine::Result<Vesk::CipherKeys> keys = Vesk::Cryptography::Keys();
  if (!keys) return Hold(result, Failure(keys.error().message));
  Engine::Result<std::string> text = Vesk::SavedBytes::Unseal(*bytes, *keys);
  if (!text) return Hold(result, Failure(file + " is not a save file: " + text.error().message));
  return Hold(result, Json{{"ok", true}, {"text", *text}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_prefs_set(const char* kind, const char* key, const char* value) {
  static std::string result;
  const std::string k = kind ? kind : "", name = key ? key : "";
  Json v = Json::parse(value ? value : "", nullptr, false);
  if (v.is_discarded()) return Hold(result, Failure("the value is not JSON text"));
  if (k == "int" && v.is_number_integer()) Vesk::PlayerPrefs::SetInt(name, v.get<std::int32_t>());
  else if (k == "float" && v.is_number()) Vesk::PlayerPrefs::SetFloat(name, v.get<float>());
  else if (k == "bool" && v.is_boolean()) Vesk::PlayerPrefs::SetBool(name, v.get<bool>());
  else if (k == "string" && v.is_string()) Vesk::PlayerPrefs::SetString(name, v.get<std::string>());
  else return Hold(result, Failure("cannot set a " + k + " preference to " + v.dump()));
  return Hold(result, Json{{"ok", true}});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_prefs_get(const char* kind, const char* key) {
  static std::string result;
  const std::string k = kind ? kind : "", name = key ? key : "";
  Json v;
  if (k == "int") v = Vesk::PlayerPrefs::GetInt(name, 0);
  else if (k == "float") v = Vesk::PlayerPrefs::GetFloat(name, 0.0f);
  else if (k == "bool") v = Vesk::PlayerPrefs::GetBool(name, false);
  else if (k == "string") v = Vesk::PlayerPrefs::GetString(name, "");
  else return Hold(result, Failure("no preference kind \"" + k + "\""));
  return Hold(result, Json{{"ok", true}, {"value", v}});
}

extern "C" EMSCRIPTEN_KEEPALIVE void slime_prefs_save() { Vesk::PlayerPrefs::Save(); }

extern "C" EMSCRIPTEN_KEEPALIVE void slime_redraw_whole() {
  if (Backends::WebBackend* backend = WebProgram::backend()) backend->RedrawWhole();
}
