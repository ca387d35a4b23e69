#pragma once
// Scripted input: a text file of gestures, one per line, played frame by
// frame through the pointer and the touch list.
//
//   # pour the water
//   wait-active Water            # until the object is active (at most 1200 frames)
//   wait 20                      # frames
//   drag Water Cup+0.7,1.6 30    # press on Water, move onto Cup (+ world offset) in 30 frames, release
//   press Spoon                  # pointer down on an object
//   circle Cup+0,1.3 0.6 180     # held pointer circles (radius 0.6 world units) for 180 frames
//   move Cup 10                  # held pointer moves onto an object in 10 frames
//   release
//   stretch Dragger 1.2 240      # two fingers on the object, apart and together (reach 1.2) for 240 frames
//   tap Restart                  # press and release on an object
//
// A target is an object name, optionally followed by +dx,dy (world units),
// or @x,y for a world point. Names are checked against the loaded scene
// before anything is played; a bad line stops the run with an error naming it.

#include <memory>
#include <string>
#include <vector>

#include "app/Gestures.h"
#include "platform/base/Result.h"

namespace App {

struct ScriptTarget {
  std::string object;  // empty: a world point
  float dx = 0, dy = 0;
};

struct ScriptStep {
  enum Kind { Wait, WaitActive, Press, Release, Move, Drag, Circle, Stretch, Tap } kind = Wait;
  int line = 0;
  ScriptTarget a, b;
  int frames = 0;
  float radius = 0;
};

class InputScript {
public:
  // Parses the text; the error reads "FILE:LINE: what is wrong: the line".
  static Engine::Result<InputScript> Parse(const std::string& file, const std::string& text);
  // ReadText, then Parse.
  static Engine::Result<InputScript> Load(const std::string& path);
  // The script file's text: a regular file of at most a mebibyte, of text
  // (no control bytes but tab, line feed and carriage return). The error
  // names the path and the reason, and never repeats the file's bytes.
  static Engine::Result<std::string> ReadText(const std::string& path);
  // Checks every object name against the current scene.
  Engine::Status Validate() const;

  // One frame of input; an error when a wait times out.
  Engine::Status Tick();
  bool Done() const { return index_ >= steps_.size(); }
  const std::vector<ScriptStep>& steps() const { return steps_; }

private:
  bool Resolve(const ScriptTarget& t, Engine::Vector2& screen) const;
  std::string file_;
  std::vector<ScriptStep> steps_;
  size_t index_ = 0;
  int frame_ = 0;
  Engine::Vector2 start_{};
  Gestures g_;
};

}  // namespace App
