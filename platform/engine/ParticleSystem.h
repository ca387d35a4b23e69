#pragma once
// Particle effects: emit sprites for a duration (or looping), which move,
// fall, fade and shrink over their lifetime.
//
//   fx->Play();  fx->Pause();  fx->Stop();
//   fx->isPlaying();  fx->isPaused();
//
// A non-looping effect stops when its duration is over and its last particle
// has died; with stopAction Disable its scene object then deactivates itself.
// playOnAwake starts it each time its object becomes active.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Sprite.h"

namespace Engine {

enum class StopAction { None = 0, Disable = 1 };

class ParticleSystem : public Component {
public:
  ParticleSystem();
  ~ParticleSystem() override;
  static void Reflect(TypeBuilder<ParticleSystem>& t);

  float duration = 1;
  bool looping = false;
  bool playOnAwake = false;
  float startLifetime = 1;
  float startSpeed = 1;
  float startSize = 0.3f;
  float endSize = 0;          // size at the end of a particle's life, as a factor of startSize
  Color startColor = Color::white();
  float emissionRate = 10;    // particles per second
  int burst = 0;              // particles emitted at once when playing starts
  float gravity = 0;          // world units per second squared, downward
  float direction = 90;       // degrees, 90 is up
  float spread = 360;         // degrees around the direction
  float shapeRadius = 0;      // emit from a disc of this radius
  bool fadeOut = true;
  int sortingOrder = 10;
  Ref<Sprite> sprite;
  StopAction stopAction = StopAction::None;

  void Play();
  void Pause();
  void Stop();
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }

  struct Particle {
    Vector2 position, velocity;
    float age = 0, lifetime = 1, size = 0.3f, spin = 0, angle = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  static void AdvanceAll(float dt);
  static const std::vector<ParticleSystem*>& All();

  void OnEnable() override;
  void OnDisable() override;

private:
  enum class State { Stopped, Playing, Paused };
  void Advance(float dt);
  void Emit(int count);
  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0, emitDebt_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace Engine
