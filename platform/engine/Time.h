#pragma once
// Game time. The main loop advances it once per frame (fixed step headless,
// measured elsewhere); game code only reads it.
//
//   transform.Translate(Vector3(speed * Time::deltaTime, 0, 0));

#include <cstdint>

namespace Engine {

struct Time {
  static inline float deltaTime = 0;       // seconds since the previous frame
  static inline float time = 0;            // game seconds since start
  static inline double timeAsDouble = 0;   // the same, without rounding drift
  static inline uint64_t frameCount = 0;   // frames begun since start

  // Called by the main loop at the start of each frame.
  static void Advance(float dt) {
    deltaTime = dt;
    timeAsDouble += dt;
    time = static_cast<float>(timeAsDouble);
    ++frameCount;
  }
};

}  // namespace Engine
