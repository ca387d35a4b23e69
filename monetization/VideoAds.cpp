#include "monetization/VideoAds.h"

#include <exception>

#include "framework/ZuString.h"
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
  try {
    Vesk::RewardVideoHandler* rewarded = &VideoAds::ShowVideo;
    Vesk::VideoHandler* plain = &VideoAds::ShowVideo;
    Vesk::Monetization::onRewardVideoShowing.Subscribe(rewarded, "VideoAds");
    Vesk::Monetization::onVideoShowing.Subscribe(plain, "VideoAds");
    Vesk::Monetization::onVideoValidate.Replace(&VideoAds::isVideoAvaiable, "VideoAds");
    Vesk::Monetization::onRewardVideoValidate.Replace(&VideoAds::isRewardVideoAvaiable, "VideoAds");
  } catch (const std::exception& e) {
    Engine::Log::Info(notReady + std::string(e.what()));
  } catch (...) {
    Engine::Log::Info(notReady + std::string("unknown error"));
  }
}

void VideoAds::ShowVideo() {}

bool VideoAds::ShowVideo(const Vesk::AdCallback&, const Vesk::AdCallback&, const Vesk::AdCallback&) {
  return false;
}
