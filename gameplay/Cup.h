#pragma once
// The first mixing bowl, and the base of the second bowl stage (Brass).
//
// Tools report a finished job with NextStep() (trigger "Next" on the bowl's
// animator, and the tutorial hint armed again); pouring containers set
// "Hover" with WaterCupDrag. The bowl's animation events call the step
// methods, which send the used tool away, reveal the next one after a wait
// and schedule its hint.

#include <functional>

#include "platform/engine/Animator.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"

class Draggable;

class Cup : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<Cup>& t);

  Engine::Collider2D* Collider2D();
  Engine::Animator* Animator();

  void NextStep();
  void WaterCupDrag(bool isDrag);

  void ShowWaterCup();
  void ShowBorax(float delay);
  void ShowSpon(float delay);
  void ShowBrass(float t);

protected:
  // Lets go of the cached parts, which would otherwise keep the destroyed
  // bowl alive through its own components.
  void OnDestroy() override;

  Engine::Routine DelayCall(std::function<void()> a);
  Engine::Routine WaitingForBrass(float t);
  Engine::Routine WaitingForObject(float t, Engine::Ref<Draggable> obj);

  // The swap from this bowl to the next stage, hosted by GameState: the
  // success sound; after t the flash shows and this bowl hides; after 2t
  // the next stage shows, and its hint tutorialDelay later. nextHint and
  // nextStage are read when they are due.
  Engine::Routine WaitingForStage(float t, std::function<int()> nextHint,
                                  std::function<Engine::SceneObject*()> nextStage);

private:
  Engine::Ref<Engine::Collider2D> _Collider2D;
  Engine::Ref<Engine::Animator> _Animator;
};
