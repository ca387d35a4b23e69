#include "platform/backend/headless/HeadlessBackend.h"

namespace Backends {

void HeadlessBackend::Present() {
  if (screenshots_) screenshots_->OnPresent();
  if (wav_) wav_->OnPresent();
  if (onPresent) onPresent();
}

bool HeadlessBackend::RecordScreenshots(const std::string& dir, std::string& error) {
  auto s = std::make_unique<StepScreenshots>();
  if (!s->Start(dir, error)) return false;
  screenshots_ = std::move(s);
  return true;
}

bool HeadlessBackend::RecordWav(const std::string& path, std::string& error) {
  auto w = std::make_unique<WavCapture>();
  if (!w->Start(path, error)) return false;
  wav_ = std::move(w);
  return true;
}

bool HeadlessBackend::Finish(std::string& error) {
  bool ok = true;
  std::string e;
  if (screenshots_ && !screenshots_->Finish(e)) {
    ok = false;
    error = e;
  }
  if (wav_ && !wav_->Finish(e) && ok) {
    ok = false;
    error = e;
  }
  return ok;
}

}  // namespace Backends
