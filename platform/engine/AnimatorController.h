#pragma once
// Animation controllers: state machines driven by named parameters, loaded
// from assets/controllers/NAME.json:
//
//   { "parameters": [ {"name": "Next", "type": "trigger"},
//                     {"name": "Hover", "type": "bool", "default": false},
//                     {"name": "Id", "type": "int"} ],
//     "defaultState": "Start",
//     "states": [ { "name": "Start", "length": 1.0, "loop": false,
//                   "events": [ {"time": 0.5, "method": "ShowWaterCup", "arg": 0} ],
//                   "set": [ {"path": "Water", "active": true} ],
//                   "curves": [ {"path": "Hand", "property": "position.y",
//                                "keys": [[0, 0], [0.5, 0.2], [1, 0]]} ] } ],
//     "transitions": [ {"from": "Start", "to": "Idle", "exitTime": 1.0,
//                       "conditions": [ {"param": "Next", "mode": "if"} ]} ] }
//
// A controller may instead hold "layers": [ {"name", "defaultState",
// "states", "transitions"}, ... ], each a state machine of its own over the
// shared parameters, stepped in order every frame.
//
// "from": "*" is a transition from any state. Condition modes: "if", "ifNot"
// (bools and triggers), "equals", "notEqual", "greater", "less" (ints, with
// "value"). "exitTime" (seconds into the state) must have passed before the
// transition can be taken; a transition with no conditions needs one.
// Curve properties: position.x, position.y, scale.x, scale.y, rotation.z,
// color.a, active; key times are seconds into the state.

#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

enum class ParamType { Bool, Int, Trigger };

struct AnimParam {
  std::string name;
  ParamType type = ParamType::Bool;
  int defaultValue = 0;
};

struct AnimEvent {
  float time = 0;
  std::string method;
  float arg = 0;
};

struct AnimSet {
  std::string path;
  bool active = true;
};

enum class CurveProperty { PositionX, PositionY, ScaleX, ScaleY, RotationZ, ColorA, Active };

struct AnimCurve {
  std::string path;
  CurveProperty property = CurveProperty::PositionX;
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float t) const;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimEvent> events;
  std::vector<AnimSet> sets;
  std::vector<AnimCurve> curves;
};

enum class CondMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimCondition {
  int param = -1;
  CondMode mode = CondMode::If;
  int value = 0;
};

struct AnimTransition {
  int from = -1;  // -1: any state
  int to = 0;
  bool hasExitTime = false;
  float exitTime = 0;
  std::vector<AnimCondition> conditions;
};

struct AnimLayer {
  std::string name;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int defaultState = 0;
  int FindState(const std::string& n) const;
};

class AnimatorController : public Asset {
public:
  [[nodiscard]] static Result<std::unique_ptr<AnimatorController>> LoadFromFile(const std::string& path);
  [[nodiscard]] static Result<std::unique_ptr<AnimatorController>> FromJsonText(const std::string& path,
                                                                                const std::string& text);

  std::vector<AnimParam> parameters;
  std::vector<AnimLayer> layers;  // at least one

  int FindParam(const std::string& n) const;
};

}  // namespace Engine
