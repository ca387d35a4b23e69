#pragma once
// Game time. The main loop advances it once per frame (fixed step headless,
// measured elsewhere); game code only reads it.
//
//   transform.Translate(Vector3(speed * Time::deltaTime, 0, 0));
//
// The fields are names for the engine state's clock (EngineState::time), so
// a fresh engine starts again at frame 0.

#include <cstdint>

namespace Engine {

struct TimeState {
  float deltaTime = 0;      // seconds since the previous frame
  float time = 0;           // game seconds since start
  double timeAsDouble = 0;  // the same, without rounding drift
  uint64_t frameCount = 0;  // frames begun since start
};

struct Time {
  static float& deltaTime;
  static float& time;
  static double& timeAsDouble;
  static uint64_t& frameCount;

  // Called by the main loop at the start of each frame.
  static void Advance(float dt) {
    deltaTime = dt;
    timeAsDouble += dt;
    time = static_cast<float>(timeAsDouble);
    ++frameCount;
  }
};

}  // namespace Engine
