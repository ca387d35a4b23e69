// Animators: animation events fire once when the state's time passes them,
// triggers drive transitions and are used up by them, and an event without a
// receiver is reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using namespace Engine;

namespace {

struct Call {
  std::string what;
  float arg;
  uint64_t frame;
};
std::vector<Call> calls;

class EventProbe : public Component {
public:
  const char* TypeName() const override { return "EventProbe"; }
  static void Reflect(TypeBuilder<EventProbe>& t) {
    t.Method("Ping", &EventProbe::Ping);
    t.Method("Hit", &EventProbe::Hit);
  }
  void Ping() { calls.push_back({"Ping", 0, Time::frameCount}); }
  void Hit(float arg) { calls.push_back({"Hit", arg, Time::frameCount}); }
};

int CountOf(const std::string& what, float arg) {
  int n = 0;
  for (auto& c : calls) n += (c.what == what && c.arg == arg);
  return n;
}

class EngineAnimator : public testing::Test {
protected:
  void SetUp() override {
    EngineFixture::UseFixtureAssets();
    Types::Register<EventProbe>("EventProbe");
    std::string error;
    controller = Assets::Load<AnimatorController>("controllers/events.json", error);
    ASSERT_NE(controller, nullptr) << error;
    object = SceneObject::Create("Bowl");
    object->AddComponent<EventProbe>();
    animator = object->AddComponent<Animator>();
    animator->controller = Ref<AnimatorController>(controller);
  }
  AnimatorController* controller = nullptr;
  Ref<SceneObject> object;
  Animator* animator = nullptr;
};

TEST_F(EngineAnimator, EventsFireOnceWhenTheStateTimePassesThem) {
  EngineFixture::Frames(30, 0.1f);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "Ping");
  EXPECT_EQ(calls[0].frame, 1u) << "an event at time 0 fires on entering the state";
  EXPECT_EQ(calls[1].what, "Hit");
  EXPECT_EQ(calls[1].arg, 1);
  EXPECT_EQ(calls[1].frame, 5u);
  EXPECT_EQ(calls[2].arg, 2) << "an event at the very end of a state fires too";
  EXPECT_EQ(calls[2].frame, 10u);
  EXPECT_EQ(animator->currentStateName(), "Intro");
}

TEST_F(EngineAnimator, ALargeStepStillFiresEveryEventItPasses) {
  EngineFixture::Frames(1, 0.1f);
  EngineFixture::Frames(1, 2.0f);
  EXPECT_EQ(CountOf("Hit", 1), 1);
  EXPECT_EQ(CountOf("Hit", 2), 1);
}

TEST_F(EngineAnimator, ALoopingStateFiresItsEventsOncePerLoop) {
  EngineFixture::Frames(2, 0.1f);
  animator->SetTrigger("Next");
  EXPECT_TRUE(animator->GetTrigger("Next"));
  calls.clear();
  EngineFixture::Frames(20, 0.1f);  // two seconds: four loops of 0.5 s
  EXPECT_EQ(animator->currentStateName(), "Loop");
  EXPECT_FALSE(animator->GetTrigger("Next")) << "the transition used the trigger up";
  EXPECT_EQ(CountOf("Hit", 3), 4);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(EngineAnimator, AnyStateTransitionAndAMissingReceiverIsReported) {
  LogCapture log;
  EngineFixture::Frames(1, 0.1f);
  animator->SetBool("Hover", true);
  EngineFixture::Frames(3, 0.1f);
  EXPECT_EQ(animator->currentStateName(), "Silent");
  EXPECT_EQ(log.Count("'Bowl' AnimationEvent 'Nobody' has no receiver!"), 1);
}

TEST_F(EngineAnimator, AnUnknownParameterIsAWarningAndChangesNothing) {
  LogCapture log;
  animator->SetTrigger("Nope");
  animator->SetInteger("Hover", 3);  // a bool, not an int
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_FALSE(animator->GetBool("Hover"));
  EngineFixture::Frames(3, 0.1f);
  EXPECT_EQ(animator->currentStateName(), "Intro");
}

TEST_F(EngineAnimator, ReactivatingStartsAgainFromTheDefaultState) {
  EngineFixture::Frames(2, 0.1f);
  animator->SetTrigger("Next");
  EngineFixture::Frames(1, 0.1f);
  ASSERT_EQ(animator->currentStateName(), "Loop");
  object->SetActive(false);
  object->SetActive(true);
  calls.clear();
  EngineFixture::Frames(1, 0.1f);
  EXPECT_EQ(animator->currentStateName(), "Intro");
  EXPECT_EQ(CountOf("Ping", 0), 1);
}

TEST(EngineAnimatorSetup, AControllerGivenAfterTheComponentWasAddedStillPlays) {
  EngineFixture::UseFixtureAssets();
  Types::Register<EventProbe>("EventProbe");
  std::string error;
  auto* controller = Assets::Load<AnimatorController>("controllers/events.json", error);
  ASSERT_NE(controller, nullptr) << error;
  Ref<SceneObject> o = SceneObject::Create("Late");
  o->AddComponent<EventProbe>();
  Animator* a = o->AddComponent<Animator>();  // OnEnable runs here, with no controller yet
  a->controller = Ref<AnimatorController>(controller);
  EngineFixture::Frames(6, 0.1f);
  EXPECT_EQ(a->currentStateName(), "Intro");
  EXPECT_EQ(CountOf("Ping", 0), 1);
  EXPECT_EQ(CountOf("Hit", 1), 1);
}

}  // namespace
