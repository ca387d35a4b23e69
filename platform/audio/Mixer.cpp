/*
 * Renders the playing voices of each game frame into a buffer of float samples. MixFrame gathers
 * the voices, Run decides how many samples the frame owes and where each voice starts, and
 * AddVoice resamples one clip into the buffer. time_, mixed_ and previous_ carry over between
 * frames, so frames must be mixed in order, once each.
 */
#include "platform/audio/Mixer.h"

#include <cmath>

#include "platform/audio/Mute.h"
#include "platform/engine/AudioSource.h"

namespace Sound {

short ToPcm16(float s) {
  if (!(s == s)) return 0;  // NaN
  float v = s * 32767.0f;
  if (v > 32767.0f) v = 32767.0f;
  if (v < -32768.0f) v = -32768.0f;
  return static_cast<short>(std::lround(v));
}

void Mixer::AddVoice(const Engine::AudioClip& clip, double start, bool loop, float volume, float* out, size_t n) {
  const std::vector<float>& s = clip.samples();
  if (s.empty() || clip.frequency <= 0 || volume == 0) return;
  const size_t count = s.size();
  const double step = static_cast<double>(clip.frequency) / rate_;  // clip samples per output sample
  double pos = start * clip.frequency;
  if (loop) {
    pos = std::fmod(pos, static_cast<double>(count));
    if (pos < 0) pos += static_cast<double>(count);
  }
  for (size_t k = 0; k < n; ++k, pos += step) {
    if (loop) {
      while (pos >= static_cast<double>(count)) pos -= static_cast<double>(count);
    } else if (pos < 0) {
      // Game time is summed in floats: a voice that starts a hair after a
      // sample (a hundredth of one) starts on it.
      if (pos < -0.01) continue;
      pos = 0;
    } else if (pos >= static_cast<double>(count)) {
      break;
    }
    size_t i = static_cast<size_t>(pos);
    float frac = static_cast<float>(pos - static_cast<double>(i));
    float a = s[i];
    // At the last sample a loop blends into its first, while a one-shot holds its value.
    float b = i + 1 < count ? s[i + 1] : (loop ? s[0] : a);
    out[k] += (a + (b - a) * frac) * volume;
  }
}

void Mixer::Mix(const std::vector<VoiceState>& voices, double dt, std::vector<float>& out) {
  Run(voices, dt, true, out);
}

void Mixer::Run(const std::vector<VoiceState>& voices, double dt, bool heard, std::vector<float>& out) {
  const double frameStart = time_;
  const double frameEnd = time_ + dt;
  // Rounding the total time, not each dt, keeps errors from adding up: at a rate of 1000, frames
  // of 0.0104 s end at samples 10, 21 and 31, giving 10, 11 and 10 samples.
  const long long end = std::llround(frameEnd * rate_);
  const size_t n = end > mixed_ ? static_cast<size_t>(end - mixed_) : 0;
  const double firstSampleTime = static_cast<double>(mixed_) / rate_;
  out.assign(n, 0.0f);

  if (heard && n > 0) {
    // One-shots that ended during this frame's advance: their last piece.
    for (const Previous& p : previous_) {
      if (!p.clip) continue;
      if (p.position + dt < p.clip->length()) continue;  // still playing, or stopped early
      // With a length of 1.0, a position of 0.98 and a dt of 0.05, the last 0.02 s is added here.
      AddVoice(*p.clip, p.position + (firstSampleTime - frameStart), false, p.volume, out.data(), n);
    }
    // Positions are those at the frame's end, so the start is found by going back. A voice begun
    // mid-frame gets a negative start, and AddVoice skips the samples before it.
    for (const VoiceState& v : voices)
      if (v.clip) AddVoice(*v.clip, v.position - (frameEnd - firstSampleTime), v.loop, v.volume, out.data(), n);
  }

  previous_.clear();
  for (const VoiceState& v : voices)
    if (v.clip && !v.loop) previous_.push_back({v.clip, v.position, v.volume});
  // Both advance even when nothing is heard, so sound resumes in step.
  time_ = frameEnd;
  mixed_ += static_cast<long long>(n);
}

void Mixer::MixFrame(double dt, std::vector<float>& out) {
  gathered_.clear();
  for (const Engine::AudioSource* src : Engine::AudioSource::All()) {
    if (!src->Exists()) continue;
    for (const Engine::AudioSource::Voice& v : src->voices())
      if (v.clip) gathered_.push_back({v.clip, v.position, v.loop, v.volume});
  }
  Run(gathered_, dt, Mute::Heard(dt), out);
}

}  // namespace Sound
