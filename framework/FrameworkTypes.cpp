/*
 * Registers the audio and pool types once; finding "Audio" already registered makes a repeated
 * call do nothing.
 */
#include "framework/FrameworkTypes.h"

#include "framework/Audio.h"
#include "framework/Pool.h"

namespace Vesk {

void RegisterFrameworkTypes() {
  using Engine::Types;
  if (Types::Find("Audio")) return;
  Types::Register<Audio>("Audio");
  Types::Register<AudioInitiator>("AudioInitiator");
  Types::Register<Pool>("Pool");
  Types::Register<PoolInitiator>("PoolInitiator");
}

}  // namespace Vesk
