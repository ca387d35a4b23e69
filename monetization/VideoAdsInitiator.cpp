/*
 * Brings up the video network provider's singleton when the start-up routine calls Init.
 */
#include "monetization/VideoAdsInitiator.h"

#include "monetization/VideoAds.h"

void VideoAdsInitiator::Reflect(Engine::TypeBuilder<VideoAdsInitiator>&) {}

void VideoAdsInitiator::Init() { Vesk::ScriptableSingleton<VideoAds>::Init(); }
