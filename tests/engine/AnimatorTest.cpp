// Animators: animation events fire once when the state's time passes them,
// triggers drive transitions and are used up by them, an event without a
// receiver is reported, and curves drive the objects at their paths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Runs an Animator on small scenes and checks when its events, transitions and curves take effect.
// Events reach EventProbe by method name, and it appends a Call with the current frame number to
// the shared list calls; the tests step time with EngineFixture::Frames, then read that list and
// the current state name. The asset root and the probe type are set up before the controller is
// loaded. The curve tests build their controller from JSON text instead and read the driven
// object's properties back.
struct Call {
  std::string what;
  float arg;
  uint64_t frame;
};
std::vector<Call> calls;
// The bool is there so that the call runs during static initialisation; calls stands above it and
// is therefore constructed first. The first test counts entries without clearing, so it needs the
// list to start out empty.
[[maybe_unused]] const bool callsForgotten = ProcessStatics::ForgetOnReset(calls);

class EventProbe : public Component {
public:
  // These strings are the names that events call by. Hit takes the event's float, while Ping takes
  // nothing and is logged with arg 0.
  static void Reflect(TypeBuilder<EventProbe>& t) {
    t.Method("Ping", &EventProbe::Ping);
    t.Method("Hit", &EventProbe::Hit);
  }
  void Ping() { calls.push_back({"Ping", 0, Time::frameCount}); }
  void Hit(float arg) { calls.push_back({"Hit", arg, Time::frameCount}); }
};

// The exact float comparison holds because the arguments are small whole numbers, which a float
// stores without rounding.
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
    Engine::Result<AnimatorController*> controllerLoaded = Assets::Load<AnimatorController>("controllers/events.json");
    ASSERT_TRUE(Succeeds(controllerLoaded));
    controller = *controllerLoaded;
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
  // Thirty steps make 3 s, well past the event at the end of the state, so a repeat would show as
  // a fourth call. The fifth step brings the clock to 0.5 s and the tenth to 1.0 s, which is where
  // the two Hit calls land.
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
  // This single step runs from 0.1 s to 2.1 s and jumps over both Hit events, so firing has to
  // test the span passed and not the time landed on.
  EngineFixture::Frames(1, 2.0f);
  EXPECT_EQ(CountOf("Hit", 1), 1);
  EXPECT_EQ(CountOf("Hit", 2), 1);
}

TEST_F(EngineAnimator, ALoopingStateFiresItsEventsOncePerLoop) {
  EngineFixture::Frames(2, 0.1f);
  animator->SetTrigger("Next");
  EXPECT_TRUE(animator->GetTrigger("Next"));
  // Drops the Ping from Intro, so the total below counts the loop's events alone.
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
  // Had the 3 been turned into true, Hover would be set and the animator would leave Intro, as in
  // the test above.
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
  // Cleared after reactivation, so the Ping counted below comes from entering Intro again in the
  // next frame.
  calls.clear();
  EngineFixture::Frames(1, 0.1f);
  EXPECT_EQ(animator->currentStateName(), "Intro");
  EXPECT_EQ(CountOf("Ping", 0), 1);
}

TEST(EngineAnimatorSetup, AControllerGivenAfterTheComponentWasAddedStillPlays) {
  EngineFixture::UseFixtureAssets();
  Types::Register<EventProbe>("EventProbe");
  Engine::Result<AnimatorController*> controllerLoaded = Assets::Load<AnimatorController>("controllers/events.json");
  ASSERT_TRUE(Succeeds(controllerLoaded));
  auto* controller = *controllerLoaded;
  Ref<SceneObject> o = SceneObject::Create("Late");
  o->AddComponent<EventProbe>();
  Animator* a = o->AddComponent<Animator>();  // OnEnable runs here, with no controller yet
  a->controller = Ref<AnimatorController>(controller);
  // 0.6 s passes the events at 0 and 0.5 s but not the one at 1.0 s.
  EngineFixture::Frames(6, 0.1f);
  EXPECT_EQ(a->currentStateName(), "Intro");
  EXPECT_EQ(CountOf("Ping", 0), 1);
  EXPECT_EQ(CountOf("Hit", 1), 1);
}

// Curves: each property follows its curve on the object at the curve's path
// below the animator, and a property the engine does not know stops the load.
struct CurveCase {
  const char* property;
  float expected;  // after 0.75 s of keys (0, 0) -> (1, 1)
  float (*read)(SceneObject* hand);
};

// The active flag reads back as 0 or 1, so its row expects 1 where the others expect the
// interpolated 0.75.
const CurveCase kCurveCases[] = {
    {"position.x", 0.75f, [](SceneObject* h) { return h->transform()->localPosition.x; }},
    {"position.y", 0.75f, [](SceneObject* h) { return h->transform()->localPosition.y; }},
    {"scale.x", 0.75f, [](SceneObject* h) { return h->transform()->localScale.x; }},
    {"scale.y", 0.75f, [](SceneObject* h) { return h->transform()->localScale.y; }},
    {"rotation.z", 0.75f, [](SceneObject* h) { return h->transform()->localRotation.ZDegrees(); }},
    {"color.a", 0.75f, [](SceneObject* h) { return h->GetComponent<SpriteRenderer>()->color.a; }},
    {"active", 1, [](SceneObject* h) { return h->activeSelf() ? 1.0f : 0.0f; }},
};

// The property is spliced into the JSON unescaped, so it must hold no quotes or backslashes. The
// path starts below the animated object: Arm/Hand, without Body.
std::string CurveController(const std::string& property) {
  return R"({"states": [{"name": "Move", "length": 2, "curves": [{"path": "Arm/Hand", "property": ")" + property +
         R"(", "keys": [[0, 0], [1, 1]]}]}]})";
}

TEST(EngineAnimatorCurves, EachPropertyFollowsItsCurveOnTheObjectAtItsPath) {
  for (const CurveCase& c : kCurveCases) {
    SCOPED_TRACE(c.property);
    Result<std::unique_ptr<AnimatorController>> loaded =
        AnimatorController::FromJsonText("curve.json", CurveController(c.property));
    ASSERT_TRUE(Succeeds(loaded));
    std::unique_ptr<AnimatorController> controller = std::move(*loaded);
    Ref<SceneObject> body = SceneObject::Create("Body");
    Ref<SceneObject> arm = SceneObject::Create("Arm");
    Ref<SceneObject> hand = SceneObject::Create("Hand");
    arm->transform()->SetParent(body->transform());
    hand->transform()->SetParent(arm->transform());
    hand->AddComponent<SpriteRenderer>();
    // Start values away from the expected ones, so a match must come from the curve: scale 0
    // against 0.75, inactive against 1.
    hand->transform()->localScale = {0, 0, 1};
    hand->SetActive(false);
    body->AddComponent<Animator>()->controller = Ref<AnimatorController>(controller.get());
    EngineFixture::Frames(1, 0.75f);
    EXPECT_NEAR(c.read(hand.Get()), c.expected, 1e-4f);
    // Destruction is carried out at the end of a frame. The extra frame gets it done while
    // controller, which this pass of the loop owns, is still alive.
    SceneObject::Destroy(body.Get());
    EngineFixture::Frames(1);
  }
}

TEST(EngineAnimatorCurves, AnUnknownPropertyStopsTheLoadAndNamesIt) {
  Result<std::unique_ptr<AnimatorController>> loaded =
      AnimatorController::FromJsonText("curve.json", CurveController("colour.a"));
  ASSERT_FALSE(loaded);
  const std::string& error = loaded.error().message;
  EXPECT_NE(error.find("curve.json"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown curve property 'colour.a'"), std::string::npos) << error;
}

}  // namespace
