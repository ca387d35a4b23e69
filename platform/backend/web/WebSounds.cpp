// The page's sounds arrive after the first frame: the data file holds an
// empty WAV for each (so the scene loads without waiting), and the page's
// script fetches the compressed sound, lets the browser decode it and hands
// the samples over here (see SlimeWeb.loadSounds in library_slime.js).
//
//   slime_web_sound_decoded("sounds/Btn.wav", 22050, samples, count)
//
// fills the clip of that path in place, whether the scene has loaded it yet
// or not; a voice playing the empty clip has simply ended.

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"

extern "C" EMSCRIPTEN_KEEPALIVE void slime_web_sound_decoded(const char* path, int rate, const float* samples,
                                                             int count) {
  const std::string name = path ? path : "";
  Engine::Result<Engine::AudioClip*> clip = Engine::Assets::Load<Engine::AudioClip>(name);
  if (!clip) {
    Engine::Log::Warning("web sounds: " + clip.error().message);
    return;
  }
  if (rate <= 0 || count < 0 || (count > 0 && !samples)) {
    Engine::Log::Warning("web sounds: " + name + ": the browser gave no samples");
    return;
  }
  (*clip)->ReplaceSamples(rate, std::vector<float>(samples, samples + count));
}
