#pragma once
// The slime stretcher: two fingers moving horizontally in opposite
// directions slide the hands together or apart, stretch the slime and gather
// time. Past targetTime the stretcher leaves and the finished slime is shown,
// one picture of GameState::slimes after the other from game to game.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class Dragger : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<Dragger>& t);

  int tutorialId = 0;
  float speed = 1;
  float slimeScaleSpeed = 1;
  Engine::Ref<Engine::Transform> lMin, lMax, rMin, rMax;
  Engine::Ref<Engine::Transform> lhand, rhand;
  Engine::Ref<Engine::Transform> slime;
  float targetTime = 3;
  float currentProgress = 0;
  Engine::Vector3 slimeMin{0, 0, 0};
  Engine::Vector3 slimeMax{1, 1, 1};
  Engine::Ref<Engine::ParticleSystem> resultFx;

  // Index in GameState::slimes of the picture the next reveal shows.
  static int NextSlimeIndex() { return currentSlime; }

protected:
  Engine::Routine WaitingForSlime(float t);

private:
  void Update() override;

  bool finish = false;
  Engine::Vector3 t0{}, t1{};
  static inline int currentSlime = 0;  // back to 0 after a process reset (platform/base/ProcessStatics.h)
};
