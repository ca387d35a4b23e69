#pragma once
// The restart button's advertisement: a rewarded video if one is ready,
// otherwise a plain video if one is ready, straight through the video
// network's SDK (which BannerAds initializes at start).
//
//   bool rewarded = FAdsK::ShowAds();   // true only when the rewarded video was shown
//
// The component has no fields; ShowAds needs no instance in the scene.

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

class FAdsK : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<FAdsK>& t);

  // Shows "rewardedVideo" when ready (true); otherwise shows "video" when
  // ready (false); otherwise nothing (false). Logs nothing.
  static bool ShowAds();
};
