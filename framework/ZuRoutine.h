#pragma once
// Starts a frame routine on a component; the routine lives as long as its
// host stays active.
//
//   ZuRoutine::Invoke(Blink(), this);

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Vesk {

class ZuRoutine {
public:
  static Engine::RoutineHandle Invoke(Engine::Routine enumerator, Engine::Component* behaviour) {
    return behaviour->StartRoutine(std::move(enumerator));
  }
};

}  // namespace Vesk
