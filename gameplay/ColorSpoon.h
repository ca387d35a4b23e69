#pragma once
// The colouring spoon of the brass, used twice. It moves inside a circle of
// `radius` around its home and, while it stirs, turns the brass's rotator
// by brassRootRotatorSpeed degrees per second. Each time it is revealed its
// flags reset and its collider is enabled again; the brass resets its time.

#include "gameplay/Spoon.h"

class ColorSpoon : public Spoon {
public:
  static void Reflect(Engine::TypeBuilder<ColorSpoon>& t);

  float radius = 1;
  float brassRootRotatorSpeed = 0;

protected:
  Engine::Vector3 ValidateInput(Engine::Vector3 pos) override;
  void SpoonSound() override;
  void OnSpoonComplete() override;
  void OnSpoonThrow() override {}
  void OnEnable() override;
};
