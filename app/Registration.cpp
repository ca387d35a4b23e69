#include "app/Registration.h"

#include "framework/FrameworkTypes.h"
#include "gameplay/GameplayTypes.h"
#include "platform/engine/EngineTypes.h"

namespace App {

void RegisterAllTypes() {
  Engine::RegisterEngineTypes();
  Vesk::RegisterFrameworkTypes();
  RegisterGameplayTypes();
}

}  // namespace App
