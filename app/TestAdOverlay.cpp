/*
 * Mirrors the state of a test ad client on screen. Create builds a root object with two hidden
 * children, a panel and a banner; Update then polls the client each frame to place the root and
 * switch the children, while OnGUI writes the matching labels. Panel and overlay share one client,
 * so a touch that closes the ad through the panel reaches the overlay at its next poll. A showing
 * ad takes precedence over the banner in both methods.
 */
#include "app/TestAdOverlay.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace App {
namespace {

// A plain white picture, tinted by its renderer.
Engine::Sprite* WhiteSprite() {
  // Made on the first call and owned by this static, so all panels share one picture through a
  // bare pointer. 4 by 4 pixels of four bytes make 64 bytes, each 255.
  static std::unique_ptr<Engine::Sprite> white =
      Engine::Sprite::FromPixels("white", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), 4);
  return white.get();
}

Engine::Ref<Engine::SceneObject> Panel(const char* name, Engine::Color tint, Engine::Vector3 pos, Engine::Vector3 scale,
                                       int order, Engine::Transform* parent) {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Create(name);
  // Parented before the position and scale are set, since both are meant relative to the parent.
  o->transform()->SetParent(parent, false);
  o->transform()->localPosition = pos;
  o->transform()->localScale = scale;
  auto* sr = o->AddComponent<Engine::SpriteRenderer>();
  sr->sprite = Engine::Ref<Engine::Sprite>(WhiteSprite());
  sr->color = tint;
  sr->sortingOrder = order;
  // Starts hidden; Update shows it once the client reports something to show.
  o->SetActive(false);
  return o;
}

}  // namespace

void TestAdOverlay::Create(std::shared_ptr<Ads::TestVideoAdvertisementClient> client) {
  Engine::Ref<Engine::SceneObject> root = Engine::SceneObject::Create("TestAdOverlay");
  root->transform()->localPosition = {0, 0, -9};
  Engine::SceneObject::DontDestroyOnLoad(root.Get());
  auto* overlay = root->AddComponent<TestAdOverlay>();
  overlay->client_ = client;
  // Bigger than any portrait screen the camera shows.
  overlay->panel_ = Panel("TestAdvertisement", {0.12f, 0.12f, 0.18f, 0.96f}, {0, 0, 0}, {7, 11, 1}, 1000,
                          root->transform());
  // The box is one unit square in the panel's own space, so the panel's scale stretches it to 7 by
  // 11 and touches land anywhere on it.
  auto* box = overlay->panel_->AddComponent<Engine::BoxCollider2D>();
  box->size = {1, 1};
  overlay->panel_->AddComponent<TestAdPanel>()->client = client;
  // Sorted at 999, just under the panel's 1000. Centred at -4.75 with a height scale of 0.5, it
  // reaches from -5 to -4.5 for a picture one unit high.
  overlay->banner_ = Panel("TestBanner", {0.95f, 0.85f, 0.3f, 0.92f}, {0, -4.75f, 0.5f}, {5.625f, 0.5f, 1}, 999,
                           root->transform());
}

void TestAdOverlay::Update() {
  if (!client_) return;
  // Follow the camera, so the panel covers the screen wherever it looks.
  if (Engine::Camera* cam = Engine::Camera::main()) {
    Engine::Vector3 c = cam->transform()->position();
    // One unit further along z than the camera: a camera at z -10 puts the root at -9, the value
    // Create starts with.
    transform()->SetPosition({c.x, c.y, c.z + 1});
  }
  if (panel_->activeSelf() != client_->IsShowing()) panel_->SetActive(client_->IsShowing());
  // The banner gives way while a full-screen ad shows and returns by itself when that closes.
  bool banner = client_->IsBannerShowing() && !client_->IsShowing();
  if (banner_->activeSelf() != banner) banner_->SetActive(banner);
}

void TestAdOverlay::OnGUI() {
  if (!client_) return;
  float w = static_cast<float>(Engine::Screen::width), h = static_cast<float>(Engine::Screen::height);
  Engine::GUIStyle big;
  // Sizes follow the screen width to keep the text in proportion: 720 pixels give 60 here and 30
  // for the small style.
  big.fontSize = static_cast<int>(w / 12);
  Engine::GUIStyle small;
  small.fontSize = static_cast<int>(w / 24);
  if (client_->IsShowing()) {
    Engine::GUI::Label({w * 0.08f, h * 0.38f, w * 0.84f, h * 0.1f}, "TEST ADVERTISEMENT", big);
    Engine::GUI::Label({w * 0.08f, h * 0.48f, w * 0.84f, h * 0.06f}, "placement: " + client_->CurrentPlacement(), small);
    Engine::GUI::Label({w * 0.08f, h * 0.56f, w * 0.84f, h * 0.06f}, "tap anywhere to close", small);
  } else if (client_->IsBannerShowing()) {
    Engine::GUIStyle dark = small;
    dark.textColor = {0.2f, 0.15f, 0.1f, 1};
    Engine::GUI::Label({w * 0.05f, h * 0.955f, w * 0.9f, h * 0.04f}, "test banner: " + client_->BannerPlacement(), dark);
  }
}

}  // namespace App
