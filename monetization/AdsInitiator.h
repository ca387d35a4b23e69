#pragma once
// The start-up of an advertising provider, placed in the scene:
//
//   class AdMobInitiator : public AdsInitiator<AdMobInitiator> {
//   public:
//     void Init() override { Vesk::ScriptableSingleton<Vesk::AdMob>::Init(); }
//   };
//
// At the end of the frame in which it starts, the initiator calls Init()
// (which initializes its provider, so the provider subscribes to the
// facade), then initializes the facade's settings asset "Monetization".
// A manager singleton per initiator class: the first copy survives scene
// loads and later copies destroy themselves, so each provider starts once
// per process.

#include "framework/Singletons.h"
#include "monetization/Monetization.h"
#include "platform/engine/Routine.h"

template <class T>
class AdsInitiator : public Vesk::ManagerSingleton<T> {
public:
  // Initializes this initiator's provider.
  virtual void Init() = 0;

protected:
  void Awake() override { Vesk::ManagerSingleton<T>::Awake(); }
  void Start() final { this->StartRoutine(Starting()); }

private:
  Engine::Routine Starting() {
    co_await Engine::WaitForEndOfFrame();
    Init();
    Vesk::ScriptableSingleton<Vesk::Monetization>::Init();
  }
};
