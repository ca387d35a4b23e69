#pragma once
// Records everything the game plays into a WAV file, in game time: a run of
// N frames of d seconds gives N * d seconds of sound (mono, 16 bit, 44.1 kHz).
//
//   WavCapture wav;
//   if (Engine::Status s = wav.Start("run.wav"); !s) ...  // fails at once on an unwritable path
//   wav.OnPresent();                                      // each frame, after the audio advance
//   Engine::Status done = wav.Finish();                   // completes the file

#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace Backends {

class WavCapture {
public:
  static constexpr int kRate = 44100;

  Engine::Status Start(const std::string& path) { return file_.Open(path, kRate); }
  void OnPresent();
  Engine::Status Finish() { return file_.Close(); }

  long long samplesWritten() const { return file_.samplesWritten(); }

private:
  Sound::Mixer mixer_{kRate};
  Sound::WavWriter file_;
  std::vector<float> chunk_;
};

}  // namespace Backends
