/*
 * Brings up the AdMob provider's singleton when the start-up routine calls Init.
 */
#include "monetization/AdMobInitiator.h"

#include "monetization/AdMob.h"

void AdMobInitiator::Reflect(Engine::TypeBuilder<AdMobInitiator>&) {}

void AdMobInitiator::Init() { Vesk::ScriptableSingleton<Vesk::AdMob>::Init(); }
