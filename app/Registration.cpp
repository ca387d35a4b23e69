#include "app/Registration.h"

#include "framework/FrameworkTypes.h"
#include "gameplay/GameplayTypes.h"
#include "monetization/MonetizationTypes.h"
#include "persistence/PersistenceTypes.h"
#include "platform/engine/EngineTypes.h"

namespace App {

void RegisterAllTypes() {
  Engine::RegisterEngineTypes();
  Vesk::RegisterFrameworkTypes();
  RegisterGameplayTypes();
  Vesk::RegisterMonetizationTypes();
  Vesk::RegisterPersistenceTypes();
}

}  // namespace App
