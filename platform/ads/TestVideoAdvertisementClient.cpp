/*
 * Simulates a video network with a clock and a few flags: nothing runs in the background, and
 * readiness is worked out afresh whenever IsReady is asked.
 */
#include "platform/ads/TestVideoAdvertisementClient.h"

#include <utility>

namespace Ads {

TestVideoAdvertisementClient::TestVideoAdvertisementClient(Clock now, double readyDelaySeconds)
    : now_(std::move(now)), readyDelay_(readyDelaySeconds) {}

double TestVideoAdvertisementClient::Now() const { return now_ ? now_() : 0; }

void TestVideoAdvertisementClient::Initialize(const std::string& gameId, bool testMode) {
  if (initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  initializedAt_ = Now();
}

bool TestVideoAdvertisementClient::IsReady(const std::string& placementId) {
  // Without a clock nothing ever becomes ready.
  if (!now_ || !initialized_ || showing_ || placementId.empty()) return false;
  // A placement not yet shown counts from Initialize, one already closed from its own entry. With
  // a delay of 3, Initialize at 10 makes it ready at 13; closing it at 20 makes it ready again at
  // 23.
  double readyAt = initializedAt_ + readyDelay_;
  if (auto it = readyAt_.find(placementId); it != readyAt_.end()) readyAt = it->second;
  return Now() >= readyAt;
}

void TestVideoAdvertisementClient::Show(const std::string& placementId) {
  if (!IsReady(placementId)) return;
  showing_ = true;
  currentPlacement_ = placementId;
}

void TestVideoAdvertisementClient::ShowBanner(const std::string& placementId) {
  if (!initialized_) return;
  bannerShowing_ = true;
  bannerPlacement_ = placementId;
}

void TestVideoAdvertisementClient::Close() {
  if (!showing_) return;
  showing_ = false;
  // Must come before currentPlacement_ is cleared, as that name is the key.
  readyAt_[currentPlacement_] = Now() + readyDelay_;
  currentPlacement_.clear();
}

}  // namespace Ads
