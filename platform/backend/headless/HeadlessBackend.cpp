/*
 * Drives the optional screenshot and sound recorders from each present, and gathers their results
 * at the end.
 */
#include "platform/backend/headless/HeadlessBackend.h"

namespace Backends {

void HeadlessBackend::Present() {
  if (screenshots_) screenshots_->OnPresent();
  if (wav_) wav_->OnPresent();
  if (onPresent) onPresent();
}

Engine::Status HeadlessBackend::RecordScreenshots(const std::string& dir) {
  auto s = std::make_unique<StepScreenshots>();
  // A recorder that fails to start is dropped here, leaving the member as it was.
  if (Engine::Status started = s->Start(dir); !started) return started;
  screenshots_ = std::move(s);
  return {};
}

Engine::Status HeadlessBackend::RecordWav(const std::string& path) {
  auto w = std::make_unique<WavCapture>();
  if (Engine::Status started = w->Start(path); !started) return started;
  wav_ = std::move(w);
  return {};
}

Engine::Status HeadlessBackend::Finish() {
  // Both recorders finish before either status is checked; if both fail, the screenshots' error is
  // returned.
  Engine::Status shots = screenshots_ ? screenshots_->Finish() : Engine::Status{};
  Engine::Status sound = wav_ ? wav_->Finish() : Engine::Status{};
  return shots ? sound : shots;
}

}  // namespace Backends
