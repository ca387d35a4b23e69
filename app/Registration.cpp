/*
 * Maps group numbers to the modules' registration calls, which RegisterAllTypes runs in ascending
 * order.
 */
#include "app/Registration.h"

#include "framework/FrameworkTypes.h"
#include "gameplay/GameplayTypes.h"
#include "monetization/MonetizationTypes.h"
#include "persistence/PersistenceTypes.h"
#include "platform/engine/EngineTypes.h"

namespace App {

void RegisterTypeGroup(int group) {
  switch (group) {
    case 0: Engine::RegisterEngineTypes(); break;
    case 1: Vesk::RegisterFrameworkTypes(); break;
    case 2: RegisterGameplayTypes(); break;
    case 3: Vesk::RegisterMonetizationTypes(); break;
    case 4: Vesk::RegisterPersistenceTypes(); break;
    // A number outside 0 to 4 is ignored silently, so a new group needs a case here as well as a
    // larger kTypeGroups.
    default: break;
  }
}

void RegisterAllTypes() {
  for (int group = 0; group < kTypeGroups; ++group) RegisterTypeGroup(group);
}

}  // namespace App
