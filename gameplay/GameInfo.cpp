/*
 * Draws the frame rate label and caps the frame rate, and describes the fields of a few settings
 * types to the engine. Start builds the label style once from fontSize; after that OnGUI draws
 * with it whenever showGUI is set.
 */
#include "gameplay/GameInfo.h"

#include "framework/ZuInt.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

namespace {
// The initializer registers the reset when the program loads; the constant itself is not read.
[[maybe_unused]] const bool forgettable = Engine::ProcessStatics::OnReset([] { GameInfo::showWhenAsked = false; });
}  // namespace

void GameInfo::Reflect(Engine::TypeBuilder<GameInfo>& t) {
  t.Field("fontSize", &GameInfo::fontSize);
  t.Field("showFPS", &GameInfo::showFPS);
  t.Field("showGUI", &GameInfo::showGUI);
}

void GameInfo::Start() {
  style = Engine::GUIStyle{};
  style.fontSize = fontSize;
  style.padding = kPadding;
  style.outlineColor = Engine::Color{0.16f, 0.11f, 0.24f, 1};
  // The request can only switch the label on, so a showGUI authored on stays on without it.
  if (showWhenAsked) showGUI = true;
  Engine::Application::targetFrameRate = 60;
}

void GameInfo::OnGUI() {
  if (showGUI) DisplayFPS();
}

std::string GameInfo::FpsText(float frameDuration) {
  // A frame of 0.0167 seconds gives about 59.9 and reads "FPS: 60".
  return "FPS: " + std::to_string(Vesk::ZuInt::round(1.0f / frameDuration));
}

void GameInfo::DisplayFPS() { Engine::GUI::Label(Engine::Rect{0, 0, 100, 100}, FpsText(Engine::Time::deltaTime), style); }

void Bootstrap::Reflect(Engine::TypeBuilder<Bootstrap>& t) {
  t.Field("groundTag", &Bootstrap::groundTag);
  t.Field("enemyTag", &Bootstrap::enemyTag);
  t.Field("scoreTag", &Bootstrap::scoreTag);
  t.Field("replaceMatch", &Bootstrap::replaceMatch);
  t.Field("scoreLabel", &Bootstrap::scoreLabel);
  t.Field("bestscoreLabel", &Bootstrap::bestscoreLabel);
  t.Field("gunAppearAt", &Bootstrap::gunAppearAt);
  t.Field("disableDelay", &Bootstrap::disableDelay);
  t.Field("circleRadius", &Bootstrap::circleRadius);
  t.Field("gravityDuration", &Bootstrap::gravityDuration);
}

void GameConfig::Reflect(Engine::TypeBuilder<GameConfig>& t) { t.Field("bootstrap", &GameConfig::bootstrap); }

void ParticleSystemScaler::Reflect(Engine::TypeBuilder<ParticleSystemScaler>& t) {
  t.Field("particlesScale", &ParticleSystemScaler::particlesScale);
}
