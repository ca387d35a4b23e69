/*
 * Holds the services the gameplay components share: one effect source, the tutorial hint, the
 * cached camera and the button actions. Components reach it through the singleton instance and
 * call in; it does not poll them. The hint is governed by isTutorialSkipped, which HideTutorial
 * sets and ShowTutorial obeys.
 */
#include "gameplay/GameState.h"

#include "framework/Audio.h"
#include "gameplay/Brass.h"
#include "gameplay/ColorBottle.h"
#include "gameplay/ColorSpoon.h"
#include "gameplay/Cup.h"
#include "gameplay/Dragger.h"
#include "gameplay/Spoon.h"
#include "gameplay/WaterCup.h"
#include "monetization/FAdsK.h"
#include "platform/engine/SceneManager.h"

void GameState::Reflect(Engine::TypeBuilder<GameState>& t) {
  t.Field("tutorialDelay", &GameState::tutorialDelay);
  t.Field("cup", &GameState::cup);
  t.Field("borax", &GameState::borax);
  t.Field("water", &GameState::water);
  t.Field("brass", &GameState::brass);
  t.Field("spoon", &GameState::spoon);
  t.Field("colorBottle", &GameState::colorBottle);
  t.Field("colorBottleRainBow", &GameState::colorBottleRainBow);
  t.Field("colorSpoon", &GameState::colorSpoon);
  t.Field("brassRotator", &GameState::brassRotator);
  t.Field("dragger", &GameState::dragger);
  t.Field("tutorial", &GameState::tutorial);
  t.Field("flash", &GameState::flash);
  t.Field("restart", &GameState::restart);
  t.Field("slimeFx", &GameState::slimeFx);
  t.Field("slimeResult", &GameState::slimeResult);
  t.Field("slimes", &GameState::slimes);
  t.Field("soundFx", &GameState::soundFx);
  t.Field("addWater", &GameState::addWater);
  t.Field("onSpoon", &GameState::onSpoon);
  t.Field("onColorSpoon", &GameState::onColorSpoon);
  t.Field("onDrag", &GameState::onDrag);
  t.Field("onPowder", &GameState::onPowder);
  t.Field("onOil", &GameState::onOil);
  t.Field("currentStep", &GameState::currentStep);
  t.Field("isTutorialSkipped", &GameState::isTutorialSkipped);
  // Buttons in scene files name their action as text, so renaming these strings breaks the buttons
  // that use them.
  t.Method("Restart", &GameState::Restart);
  t.Method("BtnAudio", &GameState::BtnAudio);
}

Engine::Camera* GameState::Camera() {
  // The lookup runs on the first call and again whenever the cached reference has become null.
  if (_Camera.IsNull()) _Camera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
  return _Camera.Get();
}

void GameState::PlaySoundFx(const Engine::Ref<Engine::AudioClip>& clip) {
  // There is one source for these effects, so a new clip replaces the one playing. The clip must
  // be set before Play.
  soundFx->clip = clip;
  soundFx->Play();
}

void GameState::OnDestroy() { _Camera = nullptr; }

void GameState::ShowTutorial(int id) {
  if (isTutorialSkipped) return;
  tutorial->SetBool("Show", true);
  tutorial->SetInteger("Id", id);
}

void GameState::HideTutorial() {
  // This also blocks later hints: a delayed ShowTutorial that arrives after the player has acted
  // does nothing until the flag is cleared.
  isTutorialSkipped = true;
  tutorial->SetBool("Show", false);
}

void GameState::Restart() {
  Vesk::Audio::Play(Vesk::AudioList::Btn, false);
  Engine::SceneManager::LoadScene(0);
  FAdsK::ShowAds();
}

void GameState::BtnAudio() { Vesk::Audio::Play(Vesk::AudioList::Btn, false); }
