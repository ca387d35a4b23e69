#pragma once
// A test component for the rewarded path: while exactly three touches are
// on the screen it asks the facade for a rewarded video on every frame
// tick; each completed video moves its scene object up by one world unit.
//
//   scene: { "name": "RewardProbe", "components": [ {"type": "VideoRewardTest"} ] }

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

class VideoRewardTest : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<VideoRewardTest>& t);

  void Update() override;
};
