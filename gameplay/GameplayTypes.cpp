/*
 * Makes the gameplay classes known to the engine by name, so that scene files can refer to them.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/Brass.h"
#include "gameplay/ColorBottle.h"
#include "gameplay/ColorSpoon.h"
#include "gameplay/Cup.h"
#include "gameplay/Dragger.h"
#include "gameplay/GameInfo.h"
#include "gameplay/GameState.h"
#include "gameplay/SoundButton.h"
#include "gameplay/Spoon.h"
#include "gameplay/WaterCup.h"

void RegisterGameplayTypes() {
  using Engine::Types;
  // GameInfo stands for the whole list, which makes a second call harmless.
  if (Types::Find("GameInfo")) return;
  Types::Register<GameInfo>("GameInfo");
  Types::Register<GameConfig>("GameConfig");
  Types::Register<ParticleSystemScaler>("ParticleSystemScaler");
  Types::Register<GameState>("GameState");
  Types::Register<Draggable>("Draggable");
  // The second argument names the base type, and each base is registered before the types that
  // name it.
  Types::Register<WaterCup>("WaterCup", "Draggable");
  Types::Register<ColorBottle>("ColorBottle", "WaterCup");
  Types::Register<Spoon>("Spoon", "Draggable");
  Types::Register<ColorSpoon>("ColorSpoon", "Spoon");
  Types::Register<Cup>("Cup");
  Types::Register<Brass>("Brass", "Cup");
  Types::Register<Dragger>("Dragger");
  Types::Register<SoundButton>("SoundButton");
}
