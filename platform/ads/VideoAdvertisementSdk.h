#pragma once
// The video network's advertising SDK in one include: the SDK entry, the
// client interface, the substitute and the test-ads client.
//
//   #include "platform/ads/VideoAdvertisementSdk.h"
//   Ads::VideoAdvertisement::Initialize(gameId, testMode);

#include "platform/ads/DummyVideoAdvertisementClient.h"
#include "platform/ads/TestVideoAdvertisementClient.h"
#include "platform/ads/VideoAdvertisement.h"
#include "platform/ads/VideoAdvertisementClient.h"
