#pragma once
// A pressable button: a click (press and release over its collider) calls a
// public method by name on a component of the target object, as bound in the
// scene:
//
//   {"type": "Button", "target": "GameState", "method": "Restart"}

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class Button : public Component {
public:
  static void Reflect(TypeBuilder<Button>& t);

  Ref<SceneObject> target;
  std::string method;
  bool interactable = true;

  void OnPointerDown() override;
  void OnPointerUp() override;
  // Runs the bound method; what a click does.
  void Click();

private:
  bool pressed_ = false;
};

}  // namespace Engine
