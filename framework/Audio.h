#pragma once
// The audio manager: short named sounds for the whole app, played through
// one shared sound-effect source that survives scene loads.
//
//   Audio::Play(AudioList::Success, false);   // once, over other one-shots
//   Audio::Play(AudioList::Win, true);        // as the source's looping clip
//
// The settings asset "Audio" holds the sound table (rows searched in order,
// keys equal to AudioList names, case-sensitive). AudioInitiator, placed in
// the first scene, initializes it on wake-up.

#include <string>
#include <vector>

#include "framework/Singletons.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Template.h"

namespace Vesk {

enum class AudioList { Btn = 0, AddWater = 1, Spoon = 2, Success = 3, Win = 4, ColorSpoon = 5 };
enum class AudioCategory { SoundEffect = 0, BackgroundMusic = 1 };

std::string AudioListName(AudioList key);

struct AudioData {
  std::string key;
  Engine::Ref<Engine::AudioClip> clip;
  static void Reflect(Engine::TypeBuilder<AudioData>& t);
};

class Audio : public ScriptableSingleton<Audio> {
public:
  static void Reflect(Engine::TypeBuilder<Audio>& t);

  std::vector<AudioData> audioList;
  Engine::Ref<Engine::Template> backgrounMusicdConfig;
  Engine::Ref<Engine::Template> soundEffectConfig;

  static inline Engine::Ref<Engine::AudioSource> soundEffect;
  static inline Engine::Ref<Engine::AudioSource> backgroundMusic;

  static void Play(AudioList key, bool loop);
  void OnInitialized() override;

private:
  static constexpr const char* defaultResourcePath = "Assets/Vesk/Audio/Resources/";
};

class AudioInitiator : public ManagerSingleton<AudioInitiator> {
public:
  static void Reflect(Engine::TypeBuilder<AudioInitiator>&) {}

protected:
  void Awake() override;
};

}  // namespace Vesk

enum class GeneratedAudio { bounty = 0, hit = 1, death = 2, powerup = 3 };
