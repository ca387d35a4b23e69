#pragma once
// The scene's hub. Every gameplay component finds its partners, sounds and
// effects through GameState::instance. It owns the tutorial hint (shown after
// a delay unless the player has acted since the last step), caches the main
// camera for the draggable tools, and carries the two button actions.
//
//   GameState::instance->ShowTutorial(tool->tutorialId);
//   GameState::instance->HideTutorial();
//   GameState::instance->Camera();
//
// The order of the game lives in the bowls' animation controllers, not here.

#include <vector>

#include "framework/Singletons.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"

class Cup;
class WaterCup;
class Brass;
class Spoon;
class ColorBottle;
class ColorSpoon;
class Dragger;

class GameState : public Vesk::Singleton<GameState> {
public:
  static void Reflect(Engine::TypeBuilder<GameState>& t);

  float tutorialDelay = 0;
  Engine::Ref<Cup> cup;
  Engine::Ref<WaterCup> borax;
  Engine::Ref<WaterCup> water;
  Engine::Ref<Brass> brass;
  Engine::Ref<Spoon> spoon;
  Engine::Ref<ColorBottle> colorBottle;
  Engine::Ref<ColorBottle> colorBottleRainBow;
  Engine::Ref<ColorSpoon> colorSpoon;
  Engine::Ref<Engine::Transform> brassRotator;
  Engine::Ref<Dragger> dragger;
  Engine::Ref<Engine::Animator> tutorial;
  Engine::Ref<Engine::SceneObject> flash;
  Engine::Ref<Engine::SceneObject> restart;
  Engine::Ref<Engine::SceneObject> slimeFx;
  Engine::Ref<Engine::SpriteRenderer> slimeResult;
  std::vector<Engine::Ref<Engine::Sprite>> slimes;
  Engine::Ref<Engine::AudioSource> soundFx;
  Engine::Ref<Engine::AudioClip> addWater;
  Engine::Ref<Engine::AudioClip> onSpoon;
  Engine::Ref<Engine::AudioClip> onColorSpoon;
  Engine::Ref<Engine::AudioClip> onDrag;
  Engine::Ref<Engine::AudioClip> onPowder;
  Engine::Ref<Engine::AudioClip> onOil;
  int currentStep = 0;
  bool isTutorialSkipped = false;

  // The scene's main camera, fetched once and cached.
  Engine::Camera* Camera();
  // Plays `clip` from its start on the effect source soundFx.
  void PlaySoundFx(const Engine::Ref<Engine::AudioClip>& clip);
  void ShowTutorial(int id);
  void HideTutorial();
  void Restart();
  void BtnAudio();

private:
  // Lets go of the cached camera. The engine clears the reflected fields'
  // references itself, so the old scene can be freed after a reload (the
  // restart button refers back to this controller).
  void OnDestroy() override;

  Engine::Ref<Engine::Camera> _Camera;
};
