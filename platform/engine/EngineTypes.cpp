/*
 * Fills the type registry with the engine's components under the names scene files use.
 */
#include "platform/engine/EngineTypes.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace Engine {
void RegisterEngineTypes() {
  // Camera is the first type registered below, so finding it means an earlier call has done the
  // work and a repeated call changes nothing.
  if (Types::Find("Camera")) return;
  Types::Register<Camera>("Camera");
  Types::Register<Collider2D>("Collider2D");
  // The base is given by name, and its own entry is made just above.
  Types::Register<CircleCollider2D>("CircleCollider2D", "Collider2D");
  Types::Register<BoxCollider2D>("BoxCollider2D", "Collider2D");
  Types::Register<SpriteRenderer>("SpriteRenderer");
  Types::Register<AudioSource>("AudioSource");
  Types::Register<ParticleSystem>("ParticleSystem");
  Types::Register<Animator>("Animator");
  Types::Register<Button>("Button");
}

}  // namespace Engine
