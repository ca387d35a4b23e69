#include "platform/engine/Template.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

std::unique_ptr<Template> Template::LoadFromFile(const std::string& path, std::string& error) {
  std::string text;
  if (!Assets::ReadText(path, text, error)) return nullptr;
  auto t = std::make_unique<Template>();
  if (!SceneLoader::Parse(path, text, t->json_, error)) return nullptr;
  if (!t->json_.is_object()) {
    error = path + ": a template file holds one object";
    return nullptr;
  }
  t->name = t->json_.value("name", std::string());
  return t;
}

Ref<SceneObject> Template::Instantiate() const {
  std::vector<SceneObject*> roots;
  std::string error;
  Json list = Json::array();
  list.push_back(json_);
  if (!SceneLoader::Build(path, list, roots, error) || roots.empty()) {
    Log::Error(error);
    return {};
  }
  return Ref<SceneObject>(roots[0]);
}

}  // namespace Engine
