/*
 * Loads named objects from JSON files on first request and keeps them in one process-wide map,
 * which owns them; callers get plain pointers.
 */
#include "platform/engine/Resources.h"

#include <filesystem>

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"

namespace Engine {

std::map<std::string, std::unique_ptr<Object>>& Resources::Loaded() {
  static std::map<std::string, std::unique_ptr<Object>> loaded;
  // Runs once, on the first call; the reset hook destroys the objects, so pointers handed out
  // earlier dangle.
  static const bool forgettable = ProcessStatics::OnReset([] { loaded.clear(); });
  (void)forgettable;
  return loaded;
}

Object* Resources::Load(const std::string& name, const TypeInfo& type) {
  auto& loaded = Loaded();
  auto it = loaded.find(name);
  // A hit ignores the type asked for; the template overload's dynamic_cast then gives null on a
  // mismatch.
  if (it != loaded.end()) return it->second.get();
  std::string file = "resources/" + name + ".json";
  std::error_code ec;
  if (!std::filesystem::exists(Assets::FullPath(file), ec)) return nullptr;
  Result<Json> parsed = SceneLoader::ParseFile(file);
  if (!parsed) {
    Log::Error(parsed.error().message);
    return nullptr;
  }
  const Json& j = *parsed;
  if (!type.create) {
    Log::Error(file + ": " + type.name + " cannot be created");
    return nullptr;
  }
  std::unique_ptr<Object> obj = type.create();
  obj->name = name;
  LoadContext ctx{file, nullptr};
  if (Status read = Types::ReadFields(type, ErasePtr(obj.get()), j, ctx); !read) {
    Log::Error(file + ": " + read.error().message);
    return nullptr;
  }
  Object* raw = obj.get();
  // Stored only after every field has been read, so a failed load is tried again on the next call.
  loaded[name] = std::move(obj);
  return raw;
}

}  // namespace Engine
