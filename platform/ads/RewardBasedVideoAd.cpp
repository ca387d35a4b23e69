/*
 * Keeps the shared rewarded-video object and relays client callbacks to its events.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/MobileAds.h"
#include "platform/base/ProcessStatics.h"

namespace Ads {

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
  // Made again after a process reset, with its handlers gone and the client
  // factory installed then.
  static std::shared_ptr<RewardBasedVideoAd> instance;
  // Registered once; code still holding the old pointer keeps the old object alive after the
  // reset.
  static const bool forgettable = Engine::ProcessStatics::OnReset([] { instance.reset(); });
  (void)forgettable;
  if (!instance) {
    std::shared_ptr<RewardBasedVideoAd> video(new RewardBasedVideoAd());
    // The callbacks hold the video weakly: the video owns the client that receives them, so a
    // strong pointer kept there would form a cycle. A callback arriving after the video is gone
    // does nothing.
    std::weak_ptr<RewardBasedVideoAd> weak = video;
    AdClientEvents events;
    events.onAdLoaded = [weak] {
      if (auto self = weak.lock()) self->OnAdLoaded.Raise();
    };
    events.onAdClosed = [weak] {
      if (auto self = weak.lock()) self->OnAdClosed.Raise();
    };
    events.onAdRewarded = [weak](const Reward& reward) {
      if (auto self = weak.lock()) self->OnAdRewarded.Raise(reward);
    };
    video->client_ = MobileAds::ClientFactory()->CreateRewardBasedVideoAdClient(std::move(events));
    // Stored last, so if creating the client throws, the next call starts over.
    instance = std::move(video);
  }
  return instance;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  if (client_) client_->LoadAd(request, adUnitId);
}

bool RewardBasedVideoAd::IsLoaded() { return client_ && client_->IsLoaded(); }

void RewardBasedVideoAd::Show() {
  if (client_) client_->Show();
}

}  // namespace Ads
