#pragma once
// Registers the monetization subsystem's components ("FAdsK", "BannerAds",
// "AdMobInitiator", "VideoAdsInitiator", "VideoRewardTest") and settings
// assets ("Monetization", "AdMob", "VideoAds") with the engine's type
// registry. Idempotent.

namespace Vesk {
void RegisterMonetizationTypes();
}
