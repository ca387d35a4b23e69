#pragma once
// A pouring container (the water cup and the borax bottle). Dropped within
// `radius` of an enabled bowl collider on the pour target layer (8), it
// glides to its pour pose, tilts, pours with stream and sound for
// `waterFallDelay` seconds and reports the step done to the first bowl.
// Dropped elsewhere it jumps home. Dispose() sends it to its discard pose,
// where it deactivates itself.

#include "gameplay/Draggable.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class WaterCup : public Draggable {
public:
  static void Reflect(Engine::TypeBuilder<WaterCup>& t);

  static constexpr int kPourTargetMask = 1 << 8;

  Engine::Ref<Engine::Transform> drop;
  Engine::Ref<Engine::Transform> throw_;  // "throw" in scene files
  float radius = 0;
  float waterFallDelay = 0;
  float onDropSpeed = 1;
  float onThrowSpeed = 1;
  bool usingIncline = false;
  Engine::Ref<Engine::SceneObject> noIncline;
  Engine::Ref<Engine::SceneObject> incline;
  Engine::Ref<Engine::ParticleSystem> waterFall;
  bool usingBoraxSound = false;

  virtual void OnWaterDrop();
  virtual void OnInclineShow();
  virtual void OnWaterDropComplete();
  void Dispose();

protected:
  void OnBeginDrag() override;
  void OnDrop() override;
  virtual void FallSound();

private:
  void Start() override;
  Engine::Routine DropWater();
  Engine::Routine DisposeWater();
};
