/*
 * Start hands the SDK its game id before the routine asks about readiness for the first time; the
 * routine ends itself once the banner has been shown.
 */
#include "monetization/BannerAds.h"

#include "monetization/VideoAds.h"
#include "platform/ads/VideoAdvertisement.h"
#include "platform/engine/Log.h"

void BannerAds::Reflect(Engine::TypeBuilder<BannerAds>& t) {
  t.Field("bannerPlacement", &BannerAds::bannerPlacement);
  t.Field("testMode", &BannerAds::testMode);
  t.Field("gameIDAndroid", &BannerAds::gameIDAndroid);
  t.Field("gameIDiOS", &BannerAds::gameIDiOS);
}

void BannerAds::Start() {
  Ads::VideoAdvertisement::Initialize(gameID(), testMode);
  StartRoutine(ShowBannerWhenReady());
}

Engine::Routine BannerAds::ShowBannerWhenReady() {
  // There is no limit on tries: while the placement stays unready, each pass logs a line and waits
  // again.
  for (;;) {
    if (Ads::VideoAdvertisement::IsReady(VideoAds::bannerPlacementId)) {
      Engine::Log::Info("Show banner");
      Ads::VideoAdvertisement::Banner::Show(bannerPlacement);
      co_return;
    }
    Engine::Log::Info("Banner not ready.");
    co_await Engine::WaitForSeconds(0.5f);
  }
}
