// One engine after another in one process: Runtime::Shutdown leaves nothing
// of the first engine behind (scene, routines, clock, input, pointer press,
// scene-load request, run flags, input hook, backend), and the second engine
// runs its frames as a new one would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Probe.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Input.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

int ticks = 0;
[[maybe_unused]] const bool ticksForgotten = ProcessStatics::ForgetOnReset(ticks);

// Counts frames through a routine that never ends by itself.
class Ticker : public Component {
public:
  void Start() override { StartRoutine(Tick()); }

private:
  Routine Tick() {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

class NullBackend : public Backend {
public:
  float FrameDuration() override { return 0.25f; }
  void PollInput() override {}
  void Present() override {}
  bool QuitRequested() override { return false; }
};

// Plays a first engine into every corner of its state and leaves it there.
void RunFirstEngine() {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  ASSERT_TRUE(Succeeds(Runtime::Start(0)));
  EngineFixture::MakeCamera();
  Ref<SceneObject> target = SceneObject::Create("Target");
  target->AddComponent<CircleCollider2D>()->radius = 1;
  target->AddComponent<Ticker>();
  SceneObject::DontDestroyOnLoad(target.Get());

  Runtime::inputHook = [] {};
  EngineFixture::Frames(3);
  EngineFixture::PointerFrame({0, 0, 0}, true);  // pressed, and still held
  ASSERT_EQ(Runtime::pressedObject().Get(), target.Get());
  ASSERT_GT(ticks, 0);
  Input::FeedFingers({{7, {10, 10}}});
  Screen::width = 320;
  Application::targetFrameRate = 30;
  Application::Quit();
  GUI::Label({0, 0, 10, 10}, "left over", GUIStyle{});
  SceneManager::LoadScene(1);
  Runtime::Shutdown();
}

TEST(EngineState, ASecondEngineInTheSameProcessStartsFresh) {
  RunFirstEngine();
  if (HasFatalFailure()) return;

  EXPECT_TRUE(Scene::Current().objects().empty());
  EXPECT_EQ(Time::frameCount, 0u);
  EXPECT_EQ(Time::timeAsDouble, 0.0);
  EXPECT_EQ(Time::deltaTime, 0.0f);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Runtime::pressedObject().IsNull());
  EXPECT_FALSE(Runtime::inputHook);
  EXPECT_FALSE(SceneManager::HasPendingLoad());
  EXPECT_EQ(SceneManager::activeSceneIndex(), -1);
  EXPECT_EQ(Screen::width, 540);
  EXPECT_EQ(Screen::height, 960);
  EXPECT_EQ(Application::targetFrameRate, -1);
  EXPECT_FALSE(Application::quitRequested);
  EXPECT_FALSE(Application::isQuitting);
  EXPECT_TRUE(GUI::Labels().empty());
  EXPECT_EQ(Runtime::backend(), nullptr);

  // The second engine: its own scene, its own clock, no routine of the first.
  Probe::journal.clear();
  int ticksBefore = ticks;
  ASSERT_TRUE(Succeeds(Runtime::Start(0)));
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  Ref<SceneObject> fresh = SceneObject::Create("Fresh");
  fresh->AddComponent<Probe>();
  {
    NullBackend backend;
    EXPECT_EQ(Runtime::backend(), &backend);
    ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
    ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
  }
  EXPECT_EQ(Runtime::backend(), nullptr) << "a backend leaves the state when it goes";
  EXPECT_EQ(Time::frameCount, 2u);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble, 0.5);
  EXPECT_EQ(ticks, ticksBefore) << "the first engine's routine is gone";
  EXPECT_EQ(Probe::Count("Fresh:Awake"), 1);
  EXPECT_EQ(Probe::Count("Fresh:Start"), 1);
  EXPECT_EQ(Probe::Count("Fresh:Update"), 2);
  EXPECT_EQ(Probe::Count("Stay:Awake"), 1) << "the scene is built anew";
  EXPECT_EQ(EngineFixture::CountNamed("Target"), 0);
  Runtime::Shutdown();
}

}  // namespace
