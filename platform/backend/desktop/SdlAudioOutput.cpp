#include "platform/backend/desktop/SdlAudioOutput.h"

#include <dlfcn.h>

#include "platform/audio/Mixer.h"

namespace Backends {
namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes its own complaints to standard error: on a machine
// without a sound card, a dozen lines while SDL looks for a device. SDL
// reports the failure itself (a warning of ours), so ALSA's lines are
// silenced before SDL loads it; the library stays loaded with the handler.
void SilenceAlsa() {
  static bool silenced = false;
  if (silenced) return;
  silenced = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&Silent);
}

constexpr Uint32 kLeadBytes = SdlAudioOutput::kRate / 20 * 2;  // 50 ms queued ahead
constexpr Uint32 kMostBytes = SdlAudioOutput::kRate / 4 * 2;   // never more than 250 ms
}  // namespace

SdlAudioOutput::~SdlAudioOutput() { Close(); }

void SdlAudioOutput::Close() {
  if (device_) Sdl::api.CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudioOutput::LeaveToProcessEnd() {
  if (device_) {
    Sdl::api.PauseAudioDevice(device_, 1);
    Sdl::api.ClearQueuedAudio(device_);
  }
  device_ = 0;
}

Engine::Status SdlAudioOutput::Open() {
  SilenceAlsa();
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
