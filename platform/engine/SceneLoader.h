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
//
// SceneBuild does the same in parts, for a caller that must not hold the
// thread long (the page): it parses the text an object at a time, creates
// the objects a top-level object at a time, then fills their fields and wakes
// them a few at a time, each Continue stopping once its deadline has passed.
// The result is the one LoadScene gives, hooks and errors included:
//
//   SceneBuild build(file, text);
//   for (;;) {
//     Result<bool> done = build.Continue(std::chrono::steady_clock::now() + budget);
//     if (!done) ...;            // the error LoadScene would give; nothing of the file stays
//     if (*done) break;          // every object built and woken
//     ...                        // the next task: nothing may touch the scene meanwhile
//   }

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class SceneObject;
class SceneBuilder;

// A scene file's load in parts (above). Until Continue says done, the scene
// is building: objects made meanwhile wait, as during LoadScene, and once the
// waking has begun only the remaining wake-ups may run before it is done.
class SceneBuild {
public:
  using Clock = std::chrono::steady_clock;
  // From the file's text (the asset folder's `file`, for the messages).
  SceneBuild(std::string file, std::string text);
  ~SceneBuild();
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  // Works on until `deadline` has passed (always one step at least); true
  // once the scene is in. After an error or true, it does nothing more.
  // With `wake` false it stops before the first wake-up (the objects made,
  // their fields filled, the scene still building): the page builds before
  // its saved data is in, and wakes once it is.
  [[nodiscard]] Result<bool> Continue(Clock::time_point deadline, bool wake = true);
  // The rest at once.
  [[nodiscard]] Result<bool> Finish() { return Continue(Clock::time_point::max()); }
  // Everything before the first wake-up is done.
  bool readyToWake() const { return phase_ == Phase::Wake && !wakeBegun_; }

  // The one-shot build of SceneLoader::Build: `objects` is borrowed, and
  // must outlive the build.
  static std::unique_ptr<SceneBuild> OfObjects(std::string file, const Json& objects);
  const std::vector<SceneObject*>& roots() const { return roots_; }

private:
  enum class Phase { Parse, Check, Create, Fill, Wake, Done };
  SceneBuild(std::string file, const Json* objects);
  Status Step();
  Status ParseOne();
  void Fail();

  std::string file_;
  std::string text_;
  Json scene_;                  // the parsed file (when built from text)
  std::vector<Json> parsedObjects_;
  const Json* objects_ = nullptr;
  Phase phase_;
  size_t next_ = 0;             // the next object (or part) of the phase
  bool wakeBegun_ = false;      // the build has ended and the wake-ups begun
  std::unique_ptr<SceneBuilder> builder_;
  std::vector<SceneObject*> all_, roots_;
  struct TextParts;
  std::unique_ptr<TextParts> parts_;
};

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
