#pragma once
// Builds scene objects from their JSON description, as the editor saved them.
//
// A scene file is {"objects": [OBJECT, ...]}; a template file is one OBJECT:
//
//   { "name": "Cup", "id": "Cup", "active": true, "layer": 8,
//     "position": [0, -1, 1], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ {"type": "Cup"},
//                     {"type": "CircleCollider2D", "radius": 1.2} ],
//     "children": [ OBJECT, ... ] }
//
// "id" defaults to the name and must be unique in the file; references in
// component fields name object ids ("cup": "Cup"), or asset paths
// ("addWater": "sounds/addWater.wav"). "rotation" is degrees about z or a
// quaternion. Position, rotation and scale are relative to the parent.
//
// A bad file stops the build with an error naming the file, the object, the
// component and the field; nothing of it stays in the scene.

#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class SceneObject;

class SceneLoader {
public:
  // Parses JSON text, with an error naming the file and the position.
  [[nodiscard]] static Result<Json> Parse(const std::string& file, const std::string& text);
  // Reads and parses a JSON file of the asset folder.
  [[nodiscard]] static Result<Json> ParseFile(const std::string& file);
  // Builds the objects of `objects` (an array) into the current scene and
  // wakes the active ones. Returns the top-level objects built.
  [[nodiscard]] static Result<std::vector<SceneObject*>> Build(const std::string& file, const Json& objects);
  // Loads a scene file (relative to the asset folder) into the current scene.
  [[nodiscard]] static Status LoadSceneFile(const std::string& file);
  // The same from the file's parsed text.
  [[nodiscard]] static Status LoadScene(const std::string& file, const Json& scene);
};

}  // namespace Engine
