#pragma once
// The stirring spoon of the first bowl. While held it moves inside the
// rectangle min..max and gathers stirring time, each frame it is not
// refused; at mixRequirement seconds it tells the bowl (NextStep). Holding
// it still on the spoon's own position, or after completion, refuses the
// move: the effect and sound stop. Dispose() flies it to `throw` and
// deactivates it.

#include "gameplay/Draggable.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class Spoon : public Draggable {
public:
  static void Reflect(Engine::TypeBuilder<Spoon>& t);

  Engine::Ref<Engine::Transform> min;
  Engine::Ref<Engine::Transform> max;
  Engine::Ref<Engine::Transform> throw_;  // "throw" in scene files
  Engine::Ref<Engine::ParticleSystem> spoonFx;
  Engine::Ref<Engine::ParticleSystem> victoryFx;
  float mixRequirement = 1;
  float onThrowSpeed = 1;
  float mixedTime = 0;

  void Dispose();

protected:
  void OnPause() override;
  Engine::Vector3 ValidateInput(Engine::Vector3 pos) override;
  void OnBeginDrag() override;
  void OnDrop() override;
  virtual void SpoonSound();
  virtual void OnSpoonComplete();
  virtual void OnSpoonThrow();

  // The refusal test shared by both spoons.
  bool Refused(Engine::Vector3 pos) const;
  // Adds the frame's time to mixedTime; on reaching mixRequirement it stops
  // there and OnSpoonComplete runs.
  void Mix();

private:
  Engine::Routine DisposeSpoon();
};
