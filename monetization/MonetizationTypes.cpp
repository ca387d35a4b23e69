/*
 * Ties each class to the name under which the engine's type registry finds it.
 */
#include "monetization/MonetizationTypes.h"

#include "monetization/AdMob.h"
#include "monetization/AdMobInitiator.h"
#include "monetization/BannerAds.h"
#include "monetization/FAdsK.h"
#include "monetization/Monetization.h"
#include "monetization/VideoAds.h"
#include "monetization/VideoAdsInitiator.h"
#include "monetization/VideoRewardTest.h"

namespace Vesk {

void RegisterMonetizationTypes() {
  using Engine::Types;
  // The first name registered below stands for the whole set: once it is found, the rest is taken
  // as registered too. Keep both names the same.
  if (Types::Find("Monetization")) return;
  Types::Register<Monetization>("Monetization");
  Types::Register<AdMob>("AdMob");
  Types::Register<VideoAds>("VideoAds");
  Types::Register<FAdsK>("FAdsK");
  Types::Register<BannerAds>("BannerAds");
  Types::Register<AdMobInitiator>("AdMobInitiator");
  Types::Register<VideoAdsInitiator>("VideoAdsInitiator");
  Types::Register<VideoRewardTest>("VideoRewardTest");
}

}  // namespace Vesk
