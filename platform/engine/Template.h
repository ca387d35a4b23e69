#pragma once
// Object templates: an authored scene object (with children) kept as data and
// copied into the scene on demand.
//
//   Result<Template*> t = Assets::Load<Template>("templates/SoundEffect.json");
//   Ref<SceneObject> copy = (*t)->Instantiate();   // active as authored; hooks run
//
// The file holds one object in the scene-file form (see SceneLoader.h).

#include "platform/engine/Asset.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class Template : public Asset {
public:
  [[nodiscard]] static Result<std::unique_ptr<Template>> LoadFromFile(const std::string& path);

  // Builds a copy in the current scene; null (and an error line) when the
  // template's content is bad.
  Ref<SceneObject> Instantiate() const;
  const Json& json() const { return json_; }

private:
  Json json_;
};

}  // namespace Engine
