/*
 * Turns a press and its release into a call of a method that is looked up by name at each click.
 */
#include "platform/engine/Button.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("target", &Button::target);
  t.Field("method", &Button::method);
  t.Field("interactable", &Button::interactable);
}

// interactable is read here only, so turning it off during a press does not cancel the click.
void Button::OnPointerDown() { pressed_ = interactable; }

void Button::OnPointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  Camera* cam = Camera::main();
  auto* col = GetComponent<Collider2D>();
  // With no camera or no collider the position cannot be tested, and the release counts as a
  // click.
  if (cam && col && !col->OverlapPoint(cam->ScreenToWorldPoint(Input::mousePosition()).XY())) return;
  Click();
}

void Button::Click() {
  if (!target) {
    Log::Error("Button '" + sceneObject()->name + "' has no target");
    return;
  }
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    const TypeInfo* type = Types::Of(*c);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    // Methods taking a float are passed over, and the first component with a match gets the only
    // call.
    if (m && !m->takesFloat) {
      m->Call(ErasePtr(static_cast<Object*>(c)), 0);
      return;
    }
  }
  Log::Error("Button '" + sceneObject()->name + "': no method '" + method + "' on '" + target->name + "'");
}

}  // namespace Engine
