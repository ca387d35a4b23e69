/*
 * Turns each accepted drag position into stirring: the brass's rotator turns, the mixing advances
 * and the spoon is held within a circle around its home. Completion moves the brass to its next
 * step.
 */
#include "gameplay/ColorSpoon.h"

#include "gameplay/Brass.h"
#include "gameplay/GameState.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Time.h"

void ColorSpoon::Reflect(Engine::TypeBuilder<ColorSpoon>& t) {
  t.Field("radius", &ColorSpoon::radius);
  t.Field("brassRootRotatorSpeed", &ColorSpoon::brassRootRotatorSpeed);
}

Engine::Vector3 ColorSpoon::ValidateInput(Engine::Vector3 pos) {
  if (Refused(pos)) return Engine::Vector3::NegativeInfinity();
  if (spoonFx->isPaused()) spoonFx->Play();
  GameState::instance->brassRotator->Rotate(0, 0, brassRootRotatorSpeed * Engine::Time::deltaTime);
  Mix();
  Engine::Vector2 offset = Engine::Vector2(pos.x - originPosition.x, pos.y - originPosition.y);
  // With radius 1, an offset of (3, 4) has length 5 and shrinks to (0.6, 0.8).
  offset = Engine::Vector2::ClampMagnitude(offset, radius);
  return {originPosition.x + offset.x, originPosition.y + offset.y, 0};
}

void ColorSpoon::SpoonSound() { GameState::instance->PlaySoundFx(GameState::instance->onColorSpoon); }

void ColorSpoon::OnSpoonComplete() { GameState::instance->brass->NextStep(); }

void ColorSpoon::OnEnable() {
  // A release after isDrop is set skips OnDrop, leaving the collider off from the pick-up, so a
  // second use needs both restored.
  isDrop = false;
  isDrag = false;
  if (auto* c = GetComponent<Engine::Collider2D>()) c->SetEnabled(true);
}
