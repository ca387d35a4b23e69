#pragma once
// Diagnostics overlay: fixes the target frame rate at start and draws
// "FPS: N" (the last frame's rate, rounded halves to even) in the top-left
// corner while showGUI is set: white letters outlined in dark, a few pixels
// in from the picture's edge, so they read on any background.
//
// The shipped scene authors showGUI off. The program's --fps option (the
// page's ?fps=1) sets showWhenAsked before the scene loads, and every
// GameInfo then starts with showGUI on. Beside it, two declarations nothing uses:
// the settings asset GameConfig with its record Bootstrap, and
// ParticleSystemScaler.

#include <string>

#include "framework/Singletons.h"
#include "platform/engine/Component.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Reflection.h"

class GameInfo : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<GameInfo>& t);

  int fontSize = 30;
  bool showFPS = true;
  bool showGUI = true;

  static inline bool showWhenAsked = false;

  // The label text of the last drawing pass ("FPS: 60"), for tools and tests.
  static std::string FpsText(float frameDuration);
  // Pixels between the label's corner and its letters.
  static constexpr int kPadding = 8;

private:
  void Start() override;
  void OnGUI() override;
  void DisplayFPS();

  Engine::GUIStyle style;
};

struct Bootstrap {
  std::string groundTag, enemyTag, scoreTag, replaceMatch, scoreLabel, bestscoreLabel;
  int gunAppearAt = 0;
  float disableDelay = 0, circleRadius = 0, gravityDuration = 0;
  static void Reflect(Engine::TypeBuilder<Bootstrap>& t);
};

class GameConfig : public Vesk::ScriptableSingleton<GameConfig> {
public:
  static void Reflect(Engine::TypeBuilder<GameConfig>& t);
  Bootstrap bootstrap;
};

class ParticleSystemScaler : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<ParticleSystemScaler>& t);
  float particlesScale = 1;

private:
  void Start() override { oldScale = particlesScale; }
  void Update() override {}
  float oldScale = 0;
};
