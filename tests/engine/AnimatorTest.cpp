// Animators: animation events fire once when the state's time passes them,
// triggers drive transitions and are used up by them, an event without a
// receiver is reported, and curves drive the objects at their paths.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
#include "platform/os/Threads.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

struct Call {
  std::string what;
  float arg;
  uint64_t frame;
};
std::vector<Call> calls;
[[maybe_unused]] const bool callsForgotten = ProcessStatics::ForgetOnReset(calls);

class EventProbe : public Component {
public:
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
  Engine::Result<AnimatorController*> controllerLoaded = Assets::Load<AnimatorController>("controllers/events.json");
  ASSERT_TRUE(Succeeds(controllerLoaded));
  auto* controller = *controllerLoaded;
  Ref<SceneObject> o = SceneObject::Create("Late");
  o->AddComponent<EventProbe>();
  Animator* a = o->AddComponent<Animator>();  // OnEnable runs here, with no controller yet
  a->controller = Ref<AnimatorController>(controller);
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

const CurveCase kCurveCases[] = {
    {"position.x", 0.75f, [](SceneObject* h) { return h->transform()->localPosition.x; }},
    {"position.y", 0.75f, [](SceneObject* h) { return h->transform()->localPosition.y; }},
    {"scale.x", 0.75f, [](SceneObject* h) { return h->transform()->localScale.x; }},
    {"scale.y", 0.75f, [](SceneObject* h) { return h->transform()->localScale.y; }},
    {"rotation.z", 0.75f, [](SceneObject* h) { return h->transform()->localRotation.ZDegrees(); }},
    {"color.a", 0.75f, [](SceneObject* h) { return h->GetComponent<SpriteRenderer>()->color.a; }},
    {"active", 1, [](SceneObject* h) { return h->activeSelf() ? 1.0f : 0.0f; }},
};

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
    hand->transform()->localScale = {0, 0, 1};
    hand->SetActive(false);
    body->AddComponent<Animator>()->controller = Ref<AnimatorController>(controller.get());
    EngineFixture::Frames(1, 0.75f);
    EXPECT_NEAR(c.read(hand.Get()), c.expected, 1e-4f);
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

// An asset folder of controllers (controllers/NAME.json) while it lives.
class ControllerFolder {
public:
  ControllerFolder()
      : saved_(Assets::Root()),
        dir_(std::filesystem::temp_directory_path() / ("slime-prefetch-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_ / "controllers");
    Assets::Root() = dir_.string();
  }
  ~ControllerFolder() {
    Assets::Root() = saved_;
    std::filesystem::remove_all(dir_);
  }
  ControllerFolder(const ControllerFolder&) = delete;
  ControllerFolder& operator=(const ControllerFolder&) = delete;

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / "controllers" / name) << text;
  }

private:
  std::string saved_;
  std::filesystem::path dir_;
};

const char* const kOneState = R"({"states": [{"name": "Start", "length": 1}]})";
const char* const kTwoStates =
    R"({"states": [{"name": "Start", "length": 1}, {"name": "Next", "length": 2}], "defaultState": "Start"})";

// How many states a load gave, or its error.
std::string Loaded(const std::string& path) {
  Result<std::unique_ptr<AnimatorController>> c = AnimatorController::LoadFromFile(path);
  if (!c) return c.error().message;
  return std::to_string((*c)->layers.at(0).states.size()) + " states";
}

// Loads take what the worker read and parsed (controllers and errors alike,
// as loading them gives), each once.
TEST(EngineAnimatorPrefetch, LoadsTakeTheWorkersResultsOnce) {
  ControllerFolder folder;
  folder.Write("Good.json", kTwoStates);
  folder.Write("Malformed.json", R"({"states": [)");
  folder.Write("NoStates.json", R"({"states": []})");
  folder.Write("notes.txt", "not a controller");
  const std::string paths[] = {"controllers/Good.json", "controllers/Malformed.json", "controllers/NoStates.json"};
  std::vector<std::string> plain;
  for (const std::string& p : paths) plain.push_back(Loaded(p));
  ASSERT_EQ(plain[0], "2 states");
  EXPECT_NE(plain[1].find("controllers/Malformed.json"), std::string::npos) << plain[1];
  EXPECT_NE(plain[2].find("controllers/NoStates.json"), std::string::npos) << plain[2];

  Worker(AnimatorController::Prefetch()).Join();
  // Changed after the worker read them: the first loads get what it read.
  for (const char* name : {"Good.json", "Malformed.json", "NoStates.json"}) folder.Write(name, kOneState);
  for (size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(Loaded(paths[i]), plain[i]) << paths[i];
  // Taken: the files are read anew.
  for (const std::string& p : paths) EXPECT_EQ(Loaded(p), "1 states") << p;
}

// A load that comes before the worker has begun a controller reads it itself,
// and the worker leaves it: nothing it read later stands in for the file.
TEST(EngineAnimatorPrefetch, ALoadBeforeTheWorkerBeginsReadsTheFileItself) {
  ControllerFolder folder;
  folder.Write("Good.json", kTwoStates);
  std::function<void()> job = AnimatorController::Prefetch();
  folder.Write("Good.json", kOneState);
  EXPECT_EQ(Loaded("controllers/Good.json"), "1 states");
  folder.Write("Good.json", kTwoStates);
  Worker(job).Join();
  folder.Write("Good.json", kOneState);
  EXPECT_EQ(Loaded("controllers/Good.json"), "1 states");
}

}  // namespace
