/*
 * Moves the brass to its next step when a pour completes, and picks the pouring sound.
 */
#include "gameplay/ColorBottle.h"

#include "gameplay/Brass.h"
#include "gameplay/GameState.h"

void ColorBottle::OnWaterDropComplete() { GameState::instance->brass->NextStep(); }

void ColorBottle::FallSound() { GameState::instance->PlaySoundFx(GameState::instance->onOil); }
