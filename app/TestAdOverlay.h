#pragma once
// What the program shows for the video network's test advertisements
// (the --test-ads option): while the test client shows a placement, a
// full-screen panel plainly marked "TEST ADVERTISEMENT" covers the game and
// takes every touch; a tap closes it. While the test banner shows, a strip
// marked "test banner" sits at the bottom of the screen.
//
//   TestAdOverlay::Create(Vesk::UseTestVideoAds());   // before the first scene loads
//
// The overlay lives on kept scene objects, so it survives the restart.

#include <memory>

#include "platform/ads/TestVideoAdvertisementClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Sprite.h"

namespace App {

class TestAdOverlay : public Engine::Component {
public:
  static void Create(std::shared_ptr<Ads::TestVideoAdvertisementClient> client);

  void Update() override;
  void OnGUI() override;

private:
  std::shared_ptr<Ads::TestVideoAdvertisementClient> client_;
  Engine::Ref<Engine::SceneObject> panel_;
  Engine::Ref<Engine::SceneObject> banner_;
};

// The panel's touch: closes the advertisement.
class TestAdPanel : public Engine::Component {
public:
  void OnPointerUp() override {
    if (client) client->Close();
  }
  std::shared_ptr<Ads::TestVideoAdvertisementClient> client;
};

}  // namespace App
