#pragma once
// The headless backend: no window, a fixed frame duration, input only from
// the program's scripts or autoplay (through Runtime::inputHook). The
// default where no display exists, and what tests and benchmarks use.

#include <functional>

#include "platform/engine/Backend.h"

namespace Backends {

class HeadlessBackend : public Engine::Backend {
public:
  explicit HeadlessBackend(float frameDuration = 1.0f / 60) : frameDuration_(frameDuration) {}

  float FrameDuration() override { return frameDuration_; }
  void PollInput() override {}
  void Present() override {
    if (onPresent) onPresent();
  }
  bool QuitRequested() override { return false; }

  // Called after each frame is complete up to drawing (screenshots, audio capture).
  std::function<void()> onPresent;

private:
  float frameDuration_;
};

}  // namespace Backends
