/*
 * Plays named sounds through a shared sound-effect source. AudioInitiator::Awake starts the
 * one-time Init, which loads the settings asset and lets OnInitialized build both sources. Play
 * then turns its key into a name, looks that name up in the asset's rows and gives the row's clip
 * to the source, so it needs initialization to have run first.
 */
#include "framework/Audio.h"

namespace Vesk {

std::string AudioListName(AudioList key) {
  switch (key) {
    case AudioList::Btn: return "Btn";
    case AudioList::AddWater: return "AddWater";
    case AudioList::Spoon: return "Spoon";
    case AudioList::Success: return "Success";
    case AudioList::Win: return "Win";
    case AudioList::ColorSpoon: return "ColorSpoon";
  }
  // A value outside the enum becomes its decimal text: 9 gives "9".
  return std::to_string(static_cast<int>(key));
}

void AudioData::Reflect(Engine::TypeBuilder<AudioData>& t) {
  t.Field("key", &AudioData::key);
  t.Field("clip", &AudioData::clip);
}

void Audio::Reflect(Engine::TypeBuilder<Audio>& t) {
  t.Field("audioList", &Audio::audioList);
  t.Field("backgrounMusicdConfig", &Audio::backgrounMusicdConfig);
  t.Field("soundEffectConfig", &Audio::soundEffectConfig);
}

namespace {
// With a template, uses the AudioSource its copy already carries and adds none; without one,
// builds a bare object. The result may be empty, so callers test it.
Engine::Ref<Engine::AudioSource> MakeSource(const Engine::Ref<Engine::Template>& config, const char* name) {
  if (config) {
    Engine::Ref<Engine::SceneObject> copy = config->Instantiate();
    if (copy) return Engine::Ref<Engine::AudioSource>(copy->GetComponent<Engine::AudioSource>());
    return {};
  }
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create(name);
  return Engine::Ref<Engine::AudioSource>(o->AddComponent<Engine::AudioSource>());
}
}  // namespace

void Audio::OnInitialized() {
  ScriptableSingleton<Audio>::OnInitialized();
  Engine::ProcessStatics::ForgetOnReset(soundEffect);
  Engine::ProcessStatics::ForgetOnReset(backgroundMusic);
  soundEffect = MakeSource(soundEffectConfig, "SoundEffect");
  backgroundMusic = MakeSource(backgrounMusicdConfig, "BackgroundMusic");
  // The static references outlive a scene, so the objects behind them must too.
  if (backgroundMusic) Engine::SceneObject::DontDestroyOnLoad(backgroundMusic->sceneObject());
  if (soundEffect) Engine::SceneObject::DontDestroyOnLoad(soundEffect->sceneObject());
}

void Audio::Play(AudioList key, bool loop) {
  Audio* self = instance();
  if (!self) return;
  std::string name = AudioListName(key);
  const AudioData* row = nullptr;
  for (auto& r : self->audioList)
    if (r.key == name) {
      row = &r;
      // Stopping at the first match means an earlier row hides a later one with the same key.
      break;
    }
  if (!row) return;
  if (!soundEffect) {
    Engine::Log::Error("Audio: the sound-effect source does not exist; is there an AudioInitiator?");
    return;
  }
  soundEffect->loop = loop;
  if (loop) {
    soundEffect->clip = row->clip;
    soundEffect->Play();
  } else {
    // The one-shot takes its clip as an argument, so the clip left by an earlier looping call is
    // dropped.
    soundEffect->clip = Engine::Ref<Engine::AudioClip>();
    soundEffect->PlayOneShot(row->clip);
  }
}

void AudioInitiator::Awake() {
  ManagerSingleton<AudioInitiator>::Awake();
  // Also reached by a duplicate initiator that the base Awake has just told to destroy itself;
  // IsInitialized makes the repeated Init return at once.
  ScriptableSingleton<Audio>::Init();
}

}  // namespace Vesk
