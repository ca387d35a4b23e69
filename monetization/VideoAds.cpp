/*
 * Hooks the provider into the facade once its settings asset is initialized. The base class's
 * initialization runs first, then the subscriptions are made under a catch, so a failure ends as a
 * log line.
 */
#include "monetization/VideoAds.h"

#include "framework/ZuString.h"
#include "platform/base/Catch.h"
#include "platform/engine/Log.h"

void VideoAds::Reflect(Engine::TypeBuilder<VideoAds>& t) {
  t.Field("networkIdAndroid", &VideoAds::networkIdAndroid);
  t.Field("networkIdIos", &VideoAds::networkIdIos);
}

void VideoAds::OnInitialized() {
  Vesk::ScriptableSingleton<VideoAds>::OnInitialized();
  OnAdInitialize();
}

void VideoAds::OnAdInitialize() {
  Engine::Log::Info(Vesk::ZuString::color("Video network ads initialized", Engine::Color::blue()));
  const char* notReady = "Video network service is not ready: switch it on, then try again.\n ";
  Engine::Status subscribed = Engine::Catch([] {
    // ShowVideo is overloaded; the typed pointers pick the overload that matches each event's
    // signature.
    Vesk::RewardVideoHandler* rewarded = &VideoAds::ShowVideo;
    Vesk::VideoHandler* plain = &VideoAds::ShowVideo;
    Vesk::Monetization::onRewardVideoShowing.Subscribe(rewarded, "VideoAds");
    Vesk::Monetization::onVideoShowing.Subscribe(plain, "VideoAds");
    // Replace drops the predicates already in the list, so start-up order matters: one added
    // earlier is lost, one added later stays beside this one.
    Vesk::Monetization::onVideoValidate.Replace(&VideoAds::isVideoAvaiable, "VideoAds");
    Vesk::Monetization::onRewardVideoValidate.Replace(&VideoAds::isRewardVideoAvaiable, "VideoAds");
  });
  if (!subscribed) Engine::Log::Info(notReady + subscribed.error().message);
}

void VideoAds::ShowVideo() {}

bool VideoAds::ShowVideo(const Vesk::AdCallback&, const Vesk::AdCallback&, const Vesk::AdCallback&) {
  // Declining lets the facade go on to the next provider in its list.
  return false;
}
