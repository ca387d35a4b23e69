#pragma once
// The second bowl stage: colour, stir, rainbow colour, stir again, then the
// stretcher. Its own background `bg` shows whenever it is enabled.

#include "gameplay/Cup.h"

class Brass : public Cup {
public:
  static void Reflect(Engine::TypeBuilder<Brass>& t);

  Engine::Ref<Engine::SceneObject> bg;

  void ShowColorBottle();
  void ShowColorSpoon(float t);
  void DisposeSpoon(float t);
  void ResetSpoon();
  void ShowColorRainBowSpoon(float t);
  void ShowSlime(float t);

private:
  void OnEnable() override;
  Engine::Routine WaitingForSlime(float t);
};
