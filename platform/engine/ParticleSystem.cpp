/*
 * Simulates particle effects. AdvanceAll steps the enabled systems; Advance moves and ages the
 * existing particles first and emits afterwards, so a new particle first moves on the following
 * step. Emit places particles at the transform's current position, and they don't follow it
 * afterwards. state_ and emitting_ are separate so that a non-looping effect can end emission yet
 * stay Playing until its last particle dies.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/InstanceList.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine {
ParticleSystem::ParticleSystem() { InstanceList<ParticleSystem>::Add(this); }
ParticleSystem::~ParticleSystem() { InstanceList<ParticleSystem>::Remove(this); }
const std::vector<ParticleSystem*>& ParticleSystem::All() { return InstanceList<ParticleSystem>::All(); }

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("endSize", &ParticleSystem::endSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("burst", &ParticleSystem::burst);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("direction", &ParticleSystem::direction);
  t.Field("spread", &ParticleSystem::spread);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("fadeOut", &ParticleSystem::fadeOut);
  t.Field("sortingOrder", &ParticleSystem::sortingOrder);
  t.Field("sprite", &ParticleSystem::sprite);
  t.Field("stopAction", &ParticleSystem::stopAction);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    // Play only resumes from Paused and does nothing from Playing, so Stopped is set first to
    // force a full start.
    state_ = State::Stopped;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  // Resuming keeps the clock, the emission debt and the particles, and gives no second burst.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

// Live particles stay: Advance returns early only for Paused, so they go on moving and ageing
// until they die. Clear removes them at once.
void ParticleSystem::Stop() {
  state_ = State::Stopped;
  emitting_ = false;
}

void ParticleSystem::Emit(int count) {
  Vector3 origin = transform()->position();
  for (int i = 0; i < count; ++i) {
    Particle p;
    float a = (direction + (Random::Value() - 0.5f) * spread) * Mathf::Deg2Rad;
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = shapeRadius * std::sqrt(Random::Value());
    float b = Random::Value() * 6.2831853f;
    p.position = {origin.x + r * std::cos(b), origin.y + r * std::sin(b)};
    float sp = startSpeed * (0.6f + 0.4f * Random::Value());
    p.velocity = {std::cos(a) * sp, std::sin(a) * sp};
    p.lifetime = startLifetime * (0.7f + 0.3f * Random::Value());
    p.size = startSize * (0.8f + 0.4f * Random::Value());
    p.spin = (Random::Value() - 0.5f) * 180;
    particles_.push_back(p);
  }
}

void ParticleSystem::Advance(float dt) {
  if (state_ == State::Paused) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.angle += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (state_ != State::Playing) return;
  time_ += dt;
  if (emitting_) {
    // Fractions carry over between steps. At rate 10 and dt 0.016 each step adds 0.16; the seventh
    // reaches 1.12, emits one particle and keeps 0.12.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    if (n > 0) {
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
    if (!looping && time_ >= duration) emitting_ = false;
  }
  if (!emitting_ && particles_.empty()) {
    state_ = State::Stopped;
    if (stopAction == StopAction::Disable && sceneObject()) sceneObject()->SetActive(false);
  }
}

void ParticleSystem::AdvanceAll(float dt) {
  auto& all = InstanceList<ParticleSystem>::All();
  // Indexing with the size read afresh stays valid if a step makes the list grow, where iterators
  // would not.
  for (size_t i = 0; i < all.size(); ++i) {
    ParticleSystem* ps = all[i];
    if (ps->Exists() && ps->isActiveAndEnabled()) ps->Advance(dt);
  }
}

}  // namespace Engine
