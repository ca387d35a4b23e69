#pragma once
// A colour bottle of the second bowl stage: pours like a WaterCup, with the
// colour sound, and reports to the brass instead of the first bowl. A missed
// drop tells no bowl anything.

#include "gameplay/WaterCup.h"

class ColorBottle : public WaterCup {
public:
  static void Reflect(Engine::TypeBuilder<ColorBottle>&) {}

  void OnWaterDrop() override {}
  void OnWaterDropComplete() override;

protected:
  void FallSound() override;
};
