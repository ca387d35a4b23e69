#include "monetization/VideoRewardTest.h"

#include "monetization/Monetization.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"

void VideoRewardTest::Reflect(Engine::TypeBuilder<VideoRewardTest>&) {}

void VideoRewardTest::Update() {
  if (Engine::Input::touchCount() != 3) return;
  // The callback may come after this component is gone: it holds a handle,
  // never the component itself.
  Engine::Ref<Engine::SceneObject> self(sceneObject());
  Vesk::Monetization::ShowRewardVideo(
      [self] {
        if (self) self->transform()->SetPosition(self->transform()->position() + Engine::Vector3(0, 1, 0));
      },
      {}, {});
}
