#pragma once
// The monetization facade: the one place through which code asks for
// advertisements without knowing which network serves them.
//
//   Monetization::Show({AdType::BANNER_TOP});        // one provider, drawn at random
//   Monetization::Hide({AdType::BANNER_TOP});        // every provider, in order
//   Monetization::ShowVideo();                       // one provider, drawn at random
//   Monetization::ShowRewardVideo(onDone, {}, {});   // the first provider that accepts
//   if (Monetization::isRewardVideoAvaiable()) ...   // the first predicate that says yes
//
// Providers subscribe their operations when they initialize:
//
//   Monetization::onShowingAds.Subscribe(&AdMob::Show, "AdMob");
//   Monetization::onShowingAds.Unsubscribe(&AdMob::Show);
//   Monetization::onRewardVideoValidate.Subscribe(&IsLoaded, "AdMob");   // add
//   Monetization::onVideoValidate.Replace(&VideoAds::isVideoAvaiable);    // replace all
//
// Every list may be changed from any thread (see framework/HandlerList.h); requests
// run on the main thread and work on the list they read at their start.
// The lists live for the process and are empty at start.
//
// The class is also the settings asset "Monetization" with two logging
// switches: showVeskLog (the AdMob provider's diagnostic lines) and
// showDummyClient (the substitute AdMob client's lines).
//
// A handler that throws does not reach the caller: the failure is logged as
// an error and the request goes on as if that handler had declined (a
// rewarded request tries the next provider, a predicate counts as false).

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/HandlerList.h"
#include "framework/Singletons.h"
#include "monetization/AdTypes.h"

namespace Vesk {

// A callback of a rewarded request; may be empty.
using AdCallback = std::function<void()>;

class Monetization;

// A facade event: others may only subscribe and unsubscribe; the facade
// alone calls the handlers.
template <class Signature>
using FacadeEvent = Event<Monetization, Signature>;

using ShowAdsHandler = void(const std::vector<AdType>& types);
using VideoHandler = void();
using RewardVideoHandler = bool(const AdCallback& onComplete, const AdCallback& onSkipped,
                                const AdCallback& onCancelled);
using ValidateHandler = bool();

class Monetization : public ScriptableSingleton<Monetization> {
public:
  static void Reflect(Engine::TypeBuilder<Monetization>& t);

  // Show these ad types.
  static inline FacadeEvent<ShowAdsHandler> onShowingAds;
  // Hide these ad types.
  static inline FacadeEvent<ShowAdsHandler> onHidingAds;
  // Show a plain (skippable) video.
  static inline FacadeEvent<VideoHandler> onVideoShowing;
  // Show a rewarded video and report through the callbacks; true when the
  // provider took the request.
  static inline FacadeEvent<RewardVideoHandler> onRewardVideoShowing;
  // A plain video is available.
  static inline HandlerList<ValidateHandler> onVideoValidate;
  // A rewarded video is available.
  static inline HandlerList<ValidateHandler> onRewardVideoValidate;

  // The AdMob provider writes its diagnostic lines.
  bool showVeskLog = false;
  // The substitute AdMob client logs every operation it receives.
  bool showDummyClient = false;

  static bool isVideoAvaiable();
  static bool isRewardVideoAvaiable();

  static void Show(const std::vector<AdType>& types);
  static void Hide(const std::vector<AdType>& types);
  static void ShowVideo();
  static void ShowRewardVideo(const AdCallback& onCompleted, const AdCallback& onSkipped,
                              const AdCallback& onCancelled);

  void OnInitialized() override;

private:
  // Set once, when the handler lists are emptied by a process reset
  // (platform/base/ProcessStatics.h).
  static const bool forgettable_;
};

}  // namespace Vesk
