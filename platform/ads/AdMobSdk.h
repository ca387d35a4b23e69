#pragma once
// The AdMob advertising SDK in one include: ad requests, sizes and
// positions, banners, the interstitial, the shared rewarded video, the
// global entry with the choice of client, and the substitute client.
//
//   #include "platform/ads/AdMobSdk.h"
//   auto banner = Ads::BannerView::Create(id, Ads::AdSize::Banner, Ads::AdPosition::Bottom);

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/DummyAdMobClient.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
