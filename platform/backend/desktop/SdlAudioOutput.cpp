#include "platform/backend/desktop/SdlAudioOutput.h"

#include "platform/audio/Mixer.h"

namespace Backends {
namespace {
constexpr Uint32 kLeadBytes = SdlAudioOutput::kRate / 20 * 2;  // 50 ms queued ahead
constexpr Uint32 kMostBytes = SdlAudioOutput::kRate / 4 * 2;   // never more than 250 ms
}  // namespace

SdlAudioOutput::~SdlAudioOutput() { Close(); }

void SdlAudioOutput::Close() {
  if (device_) Sdl::api.CloseAudioDevice(device_);
  device_ = 0;
}

Engine::Status SdlAudioOutput::Open() {
  if (!Sdl::api.WasInit(SDL_INIT_AUDIO) && Sdl::api.InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Engine::Error{std::string("no sound: ") + Sdl::api.GetError()};
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = Sdl::api.OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (!device_) return Engine::Error{std::string("no sound: ") + Sdl::api.GetError()};
  Sdl::api.PauseAudioDevice(device_, 0);
  return {};
}

void SdlAudioOutput::Queue(const std::vector<float>& samples) {
  if (!device_) return;
  Uint32 queued = Sdl::api.GetQueuedAudioSize(device_);
  if (queued > kMostBytes) return;
  pcm_.clear();
  if (queued < kLeadBytes / 2) pcm_.assign((kLeadBytes - queued) / 2, 0);
  for (float s : samples) pcm_.push_back(Sound::ToPcm16(s));
  if (!pcm_.empty()) Sdl::api.QueueAudio(device_, pcm_.data(), static_cast<Uint32>(pcm_.size() * sizeof(Sint16)));
}

}  // namespace Backends
