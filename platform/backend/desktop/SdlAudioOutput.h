#pragma once
// Plays the mixer's samples through SDL audio, a frame's worth at a time.
//
//   SdlAudioOutput out;
//   if (Status s = out.Open(); !s) Log::Warning(s.error().message);  // the game goes on silent
//   out.Queue(samples);                           // each frame, in game time
//
// A little sound is kept queued ahead (about 50 ms); when the game runs
// behind real time the queue is topped up with silence, and when it runs
// ahead a frame's sound is dropped rather than let the delay grow.

#include <string>
#include <vector>

#include "platform/backend/desktop/SdlLibrary.h"

namespace Backends {

class SdlAudioOutput {
public:
  static constexpr int kRate = 44100;

  SdlAudioOutput() = default;
  ~SdlAudioOutput();
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // An error ("no sound: ...") when there is no sound device.
  Engine::Status Open();
  // Closes the device, waiting for its thread to end (on a sound server,
  // until what was queued has drained: tens of milliseconds).
  void Close();
  // For a process about to end: the sound stops at once, and the device and
  // its thread are left to the process's end, which closes them without
  // waiting. Nothing is queued after.
  void LeaveToProcessEnd();
  void Queue(const std::vector<float>& samples);
  bool isOpen() const { return device_ != 0; }

private:
  SDL_AudioDeviceID device_ = 0;
  std::vector<Sint16> pcm_;
};

}  // namespace Backends
