#pragma once
// Plays the mixer's samples through Web Audio, a frame's worth at a time.
//
//   WebAudioOutput out;
//   out.Frame(Time::deltaTime);   // each frame, after the audio sources advanced
//
// Browsers let a page start sound only from a user gesture: the page's
// script opens the output on the first touch, click or key. Until then
// nothing is mixed; from then on the mixer runs at the output's sample rate
// and its samples are queued on the JavaScript side, which keeps the queue
// short (a frame's sound is dropped rather than let the delay grow) and
// plays silence when it runs dry. So a frame whose samples are all silence
// hands nothing over (most frames of the game: the sounds are short), which
// spares the page's main thread a message to the audio thread each frame.

#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace Backends {

class WebAudioOutput {
public:
  void Frame(double dt);
  bool started() const { return mixer_ != nullptr; }

private:
  std::unique_ptr<Sound::Mixer> mixer_;
  std::vector<float> chunk_;
};

}  // namespace Backends
