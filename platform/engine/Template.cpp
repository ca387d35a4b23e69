/*
 * Keeps one authored object as JSON and builds scene copies from it through SceneLoader.
 * LoadFromFile checks only that the top level is an object; errors deeper in surface at
 * Instantiate.
 */
#include "platform/engine/Template.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

Result<std::unique_ptr<Template>> Template::LoadFromFile(const std::string& path) {
  Result<Json> parsed = SceneLoader::ParseFile(path);
  if (!parsed) return parsed.error();
  if (!parsed->is_object()) return Error{path + ": a template file holds one object"};
  auto t = std::make_unique<Template>();
  t->json_ = std::move(*parsed);
  t->name = t->json_.value("name", std::string());
  return t;
}

Ref<SceneObject> Template::Instantiate() const {
  Json list = Json::array();
  // Build takes a list of objects, so the template goes in as a copy in a one-element array.
  list.push_back(json_);
  Result<std::vector<SceneObject*>> roots = SceneLoader::Build(path, list);
  if (!roots) {
    Log::Error(roots.error().message);
    return {};
  }
  return roots->empty() ? Ref<SceneObject>() : Ref<SceneObject>((*roots)[0]);
}

}  // namespace Engine
