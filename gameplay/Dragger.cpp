/*
 * Turns a pair of touches into the stretching of the slime and, once enough time is gathered, into
 * the reveal of the result. Update judges each touch against the position kept for it in t0 or t1;
 * when the two verdicts are opposite, the hands, the slime's width and currentProgress advance
 * together. The finish flag then shuts Update off and WaitingForSlime takes over. The static
 * currentSlime outlives the component, which carries the picture order across scene loads.
 */
#include "gameplay/Dragger.h"

#include "framework/Audio.h"
#include "framework/ZuVec3.h"
#include "gameplay/GameState.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void Dragger::Reflect(Engine::TypeBuilder<Dragger>& t) {
  t.Field("tutorialId", &Dragger::tutorialId);
  t.Field("speed", &Dragger::speed);
  t.Field("slimeScaleSpeed", &Dragger::slimeScaleSpeed);
  t.Field("lMin", &Dragger::lMin);
  t.Field("lMax", &Dragger::lMax);
  t.Field("rMin", &Dragger::rMin);
  t.Field("rMax", &Dragger::rMax);
  t.Field("lhand", &Dragger::lhand);
  t.Field("rhand", &Dragger::rhand);
  t.Field("slime", &Dragger::slime);
  t.Field("targetTime", &Dragger::targetTime);
  t.Field("currentProgress", &Dragger::currentProgress);
  t.Field("slimeMin", &Dragger::slimeMin);
  t.Field("slimeMax", &Dragger::slimeMax);
  t.Field("resultFx", &Dragger::resultFx);
}

namespace {
enum class Dir { None, Left, Right };

Dir Direction(const Engine::Touch& touch, Engine::Vector3 recorded) {
  if (recorded.x > touch.position.x) return Dir::Left;
  if (touch.deltaPosition.x < touch.position.x) return Dir::Right;
  return Dir::None;
}

bool Records(Engine::TouchPhase p) { return p == Engine::TouchPhase::Began || p == Engine::TouchPhase::Moved; }
}  // namespace

void Dragger::Update() {
  if (finish) return;
  // The test is strict and precedes this frame's gain, so the end is noticed one frame after the
  // time passes targetTime. The rest of Update still runs in that frame.
  if (currentProgress > targetTime) {
    finish = true;
    // The routine is started on GameState because it deactivates this component's own object
    // between its two waits.
    GameState::instance->StartRoutine(WaitingForSlime(0.5f));
  }
  float dt = Engine::Time::deltaTime;
  if (Engine::Input::touchCount() >= 2) {
    GameState::instance->HideTutorial();
    Engine::Touch a = Engine::Input::GetTouch(0);
    Engine::Touch b = Engine::Input::GetTouch(1);
    Dir d0 = Direction(a, t0);
    Dir d1 = Direction(b, t1);
    bool moved = false;
    if (d0 == Dir::Right && d1 == Dir::Left) {
      lhand->Translate({speed * dt, 0, 0});
      rhand->Translate({-speed * dt, 0, 0});
      slime->localScale.x -= slimeScaleSpeed * dt;
      // Time counts even when the hands and the slime already sit at their limits.
      currentProgress += dt;
      moved = true;
    } else if (d0 == Dir::Left && d1 == Dir::Right) {
      lhand->Translate({-speed * dt, 0, 0});
      rhand->Translate({speed * dt, 0, 0});
      slime->localScale.x += slimeScaleSpeed * dt;
      currentProgress += dt;
      moved = true;
    }
    if (Records(a.phase)) t0 = {a.position.x, a.position.y, 0};
    if (Records(b.phase)) t1 = {b.position.x, b.position.y, 0};
    Engine::AudioSource* fx = GameState::instance->soundFx.Get();
    // Starting only a silent source keeps the clip from restarting every frame.
    if (moved && !fx->isPlaying()) {
      GameState::instance->PlaySoundFx(GameState::instance->onDrag);
    } else if (!moved && fx->isPlaying()) {
      fx->Stop();
    }
  }
  // Clamping after the moves undoes any overshoot in the same frame: with slimeMax.x at 1, a width
  // of 1.01 goes back to 1.
  slime->localScale = Vesk::ZuVec3::clamp(slime->localScale, slimeMin, slimeMax);
  lhand->SetPosition(Vesk::ZuVec3::clamp(lhand->position(), lMin->position(), lMax->position()));
  rhand->SetPosition(Vesk::ZuVec3::clamp(rhand->position(), rMin->position(), rMax->position()));
}

Engine::Routine Dragger::WaitingForSlime(float t) {
  co_await Engine::WaitForSeconds(t);
  GameState* gs = GameState::instance.Get();
  resultFx->Play();
  gs->soundFx->Stop();
  gs->flash->SetActive(true);
  sceneObject()->SetActive(false);
  co_await Engine::WaitForSeconds(t);
  gs = GameState::instance.Get();
  gs->slimeResult->sceneObject()->SetActive(true);
  gs->slimeFx->SetActive(true);
  gs->HideTutorial();
  Vesk::Audio::Play(Vesk::AudioList::Win, false);
  if (!gs->slimes.empty()) gs->slimeResult->SetSprite(gs->slimes[static_cast<size_t>(currentSlime)]);
  gs->restart->SetActive(true);
  Engine::ProcessStatics::ForgetOnReset(currentSlime);
  ++currentSlime;
  // With three pictures the index runs 0, 1, 2, 0; with an empty list it returns to 0 at once.
  if (currentSlime >= static_cast<int>(gs->slimes.size())) currentSlime = 0;
}
