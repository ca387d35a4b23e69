/*
 * Creates the mixer on the first frame that finds a positive output rate, then mixes each frame
 * into one reused buffer.
 */
#include "platform/backend/web/WebAudioOutput.h"

#include <algorithm>
#include <string>

#include "platform/backend/web/WebBridge.h"
#include "platform/engine/Log.h"

namespace Backends {

void WebAudioOutput::Frame(double dt) {
  if (!mixer_) {
    int rate = slime_web_audio_rate();
    if (rate <= 0) return;
    mixer_ = std::make_unique<Sound::Mixer>(rate);
    Engine::Log::Info("Web Audio output started at " + std::to_string(rate) + " Hz");
  }
  mixer_->MixFrame(dt, chunk_);
  // An empty chunk counts as silent too, so a push always carries at least one sample.
  const bool silent = std::all_of(chunk_.begin(), chunk_.end(), [](float v) { return v == 0.0f; });
  if (!silent) slime_web_audio_push(chunk_.data(), static_cast<int>(chunk_.size()));
}

}  // namespace Backends
