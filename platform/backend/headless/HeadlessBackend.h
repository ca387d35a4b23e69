#pragma once
// The headless backend: no window, a fixed frame duration, input only from
// the program's scripts or autoplay (through Runtime::inputHook). The
// default where no display exists, and what tests and benchmarks use.
//
//   Backends::HeadlessBackend backend(1.0f / 60);
//   Engine::Status s = backend.RecordScreenshots("shots");  // optional: PNGs of the game's steps
//   Engine::Status w = backend.RecordWav("run.wav");        // optional: the sound, in game time
//   ... Runtime::Frame(&backend) ...
//   Engine::Status done = backend.Finish();                 // the last screenshot, the WAV file

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/headless/StepScreenshots.h"
#include "platform/backend/headless/WavCapture.h"
#include "platform/engine/Backend.h"

namespace Backends {

class HeadlessBackend : public Engine::Backend {
public:
  explicit HeadlessBackend(float frameDuration = 1.0f / 60) : frameDuration_(frameDuration) {}

  float FrameDuration() override { return frameDuration_; }
  void PollInput() override {}
  void Present() override;
  bool QuitRequested() override { return false; }

  // Each fails at once, with the reason, when its output cannot be made.
  Engine::Status RecordScreenshots(const std::string& dir);
  Engine::Status RecordWav(const std::string& path);
  // Ends the recordings (all of them, also after a failure); the first
  // failure, if any.
  Engine::Status Finish();

  const StepScreenshots* screenshots() const { return screenshots_.get(); }
  const WavCapture* wav() const { return wav_.get(); }

  // Called after each frame is complete up to drawing (screenshots, audio capture).
  std::function<void()> onPresent;

private:
  float frameDuration_;
  std::unique_ptr<StepScreenshots> screenshots_;
  std::unique_ptr<WavCapture> wav_;
};

}  // namespace Backends
