#pragma once
// Plays an animation controller on its scene object.
//
//   animator->SetTrigger("Next");
//   animator->SetBool("Hover", true);
//   animator->SetInteger("Id", 3);
//
// Each frame (after the routines) the animator takes at most one transition,
// advances the state's time and fires the animation events whose time it
// passed: each calls the public method of that name, with the event's float
// where the method takes one, on the components of this object. A trigger
// stays set until a transition uses it. Activating the object starts again
// from the default state with default parameters.

#include <vector>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class Animator : public Component {
public:
  Animator();
  ~Animator() override;
  static void Reflect(TypeBuilder<Animator>& t);

  Ref<AnimatorController> controller;

  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetTrigger(const std::string& name) const;
  // The current state of a layer (0: the first) and its time in seconds.
  std::string currentStateName(size_t layer = 0) const;
  float stateTime(size_t layer = 0) const { return layer < layers_.size() ? layers_[layer].time : 0; }

  void OnEnable() override;
  // Advances this animator by one frame (main loop, phase 7).
  void Step(float dt);
  static void AdvanceAll(float dt);
  static const std::vector<Animator*>& All();

private:
  int Param(const std::string& name, ParamType type) const;
  void SetParam(const std::string& name, ParamType type, int value);
  struct LayerState {
    int state = -1;
    float time = 0;
    bool entered = false;
  };
  // Each returns false when the animator stopped (deactivated) meanwhile.
  bool Enter(size_t layer, int state);
  bool FireEvents(size_t layer, float from, float to, bool includeFrom);
  bool StepLayer(size_t layer, float dt);
  void ApplyCurves(size_t layer);
  bool ConditionsHold(const AnimTransition& t) const;
  void Reset();

  std::vector<int> values_;
  std::vector<LayerState> layers_;
};

}  // namespace Engine
