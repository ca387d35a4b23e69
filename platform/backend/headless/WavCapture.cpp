/*
 * Each present mixes one frame of game time and appends it to the file.
 */
#include "platform/backend/headless/WavCapture.h"

#include "platform/engine/Time.h"

namespace Backends {

void WavCapture::OnPresent() {
  if (!file_.isOpen()) return;
  mixer_.MixFrame(Engine::Time::deltaTime, chunk_);
  file_.Append(chunk_.data(), chunk_.size());
}

}  // namespace Backends
