// Frame routines: the first step runs at start, waits are counted in game
// time, and a routine ends for good when its host's object is deactivated or
// destroyed.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

using namespace Engine;

namespace {

// Runs small coroutines on a host component and checks, frame by frame, when each resumes and when
// it ends. A coroutine reports back through a pointer it was given, through steps, or through a
// guard whose destructor raises framesAlive. A test starts it with StartRoutine, advances with
// EngineFixture::Frames or Runtime::Step, then reads the handle, the counts in Routines and those
// outputs. Several tests compare steps with its exact contents, so they rely on it being empty
// when they begin.
std::vector<std::string> steps;
int framesAlive = 0;
// The bool exists so that the call runs during static initialisation. It must stay below steps,
// because variables of one file are initialised in the order of their definition.
[[maybe_unused]] const bool stepsForgotten = ProcessStatics::ForgetOnReset(steps);
[[maybe_unused]] const bool framesForgotten = ProcessStatics::ForgetOnReset(framesAlive);

// Counts coroutine frames that have been destroyed.
struct FrameGuard {
  ~FrameGuard() { ++framesAlive; }
};

class Host : public Component {};

// The pointer is written after the wait, so what it points to must outlive the routine and not
// just the StartRoutine call.
Routine Waiting(float seconds, uint64_t* resumedAt) {
  steps.push_back("begin");
  co_await WaitForSeconds(seconds);
  *resumedAt = Time::frameCount;
  steps.push_back("end");
}

Routine Forever(int* ticks) {
  // A local of the coroutine lives in its frame. As the loop has no exit, this destructor runs
  // only when the engine destroys the suspended frame.
  FrameGuard guard;
  for (;;) {
    co_await NextFrame();
    // The increment follows the wait, so starting the routine leaves the counter at 0 and N frames
    // give N ticks.
    ++*ticks;
  }
}

TEST(EngineRoutine, TheFirstStepRunsAtStart) {
  Ref<SceneObject> o = SceneObject::Create("H");
  Host* h = o->AddComponent<Host>();
  uint64_t at = 0;
  RoutineHandle r = h->StartRoutine(Waiting(1, &at));
  EXPECT_EQ(steps, std::vector<std::string>{"begin"});
  EXPECT_TRUE(r.IsRunning());
  EXPECT_EQ(Routines::CountFor(h), 1u);
}

TEST(EngineRoutine, WaitForSecondsCountsGameTimeWithAFixedFrameDuration) {
  struct Case {
    float seconds, dt;
    uint64_t frame;  // the frame that resumes it; the routine starts before frame 1
  };
  // A wait ends on the first frame whose summed time reaches it: 0.25 s at 0.1 s needs three
  // frames, since two give only 0.2. A wait of zero still takes one frame, and the 0.5 and 1
  // second cases must not slip a frame through rounding.
  const Case cases[] = {{0.5f, 0.1f, 5}, {0.25f, 0.1f, 3}, {0.05f, 0.1f, 1},
                        {0, 0.1f, 1},    {1, 1.0f / 60, 60}, {2, 0.5f, 4}};
  Ref<SceneObject> o = SceneObject::Create("H");
  Host* h = o->AddComponent<Host>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.dt);
    // The frame count runs on from case to case, so each case measures from its own start.
    uint64_t start = Time::frameCount, at = 0;
    RoutineHandle r = h->StartRoutine(Waiting(c.seconds, &at));
    // The longest case needs 60 frames; the cap of 200 turns a wait that never ends into a failed
    // check instead of a hang.
    for (int i = 0; i < 200 && r.IsRunning(); ++i) Runtime::Step(c.dt);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(at - start, c.frame);
  }
}

class TimerInUpdate : public Component {
public:
  uint64_t startedAt = 0, resumedAt = 0;
  void Update() override {
    // The frame number doubles as the started flag, which works because frames are counted from 1.
    if (startedAt) return;
    startedAt = Time::frameCount;
    StartRoutine(Waiting(0, &resumedAt));
  }
};

TEST(EngineRoutine, AZeroSecondWaitStartedInUpdateResumesNextFrame) {
  auto* t = SceneObject::Create("T")->AddComponent<TimerInUpdate>();
  EngineFixture::Frames(1);
  EXPECT_EQ(t->resumedAt, 0u) << "not in the frame that started it";
  EngineFixture::Frames(1);
  EXPECT_EQ(t->resumedAt, t->startedAt + 1);
}

TEST(EngineRoutine, NextFrameResumesOncePerFrame) {
  Host* h = SceneObject::Create("H")->AddComponent<Host>();
  int ticks = 0;
  h->StartRoutine(Forever(&ticks));
  EngineFixture::Frames(5);
  EXPECT_EQ(ticks, 5);
}

Routine EndOfFrame(std::vector<std::string>* log) {
  co_await WaitForEndOfFrame();
  log->push_back("end-of-frame " + std::to_string(Time::frameCount));
}

TEST(EngineRoutine, WaitForEndOfFrameResumesLaterInTheSameFrame) {
  Host* h = SceneObject::Create("H")->AddComponent<Host>();
  h->StartRoutine(EndOfFrame(&steps));
  // The first step only reaches the wait, so nothing is logged until a frame runs.
  EXPECT_TRUE(steps.empty());
  EngineFixture::Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>{"end-of-frame 1"});
}

TEST(EngineRoutine, DeactivatingTheHostEndsItsRoutinesForGood) {
  Ref<SceneObject> parent = SceneObject::Create("P");
  Ref<SceneObject> o = SceneObject::Create("H");
  o->transform()->SetParent(parent->transform());
  Host* h = o->AddComponent<Host>();
  int ticks = 0, otherTicks = 0;
  RoutineHandle r = h->StartRoutine(Forever(&ticks));
  // This host sits on an object of its own and shows that only the deactivated object's routines
  // end: its counter reaches 2 + 3 = 5.
  Host* other = SceneObject::Create("Other")->AddComponent<Host>();
  other->StartRoutine(Forever(&otherTicks));
  EngineFixture::Frames(2);
  EXPECT_EQ(ticks, 2);

  framesAlive = 0;
  o->SetActive(false);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(framesAlive, 1) << "the routine's frame is destroyed at once";
  EXPECT_EQ(Routines::CountFor(h), 0u);
  o->SetActive(true);
  EngineFixture::Frames(3);
  EXPECT_EQ(ticks, 2) << "never resumed again";
  EXPECT_EQ(otherTicks, 5);

  // Through the parent.
  RoutineHandle again = h->StartRoutine(Forever(&ticks));
  EngineFixture::Frames(1);
  EXPECT_EQ(ticks, 3);
  parent->SetActive(false);
  EXPECT_FALSE(again.IsRunning());
  // The count was not set back since the first deactivation, so 2 means one more frame destroyed.
  EXPECT_EQ(framesAlive, 2);
}

TEST(EngineRoutine, DestroyingTheHostEndsItsRoutinesAtTheEndOfTheFrame) {
  Ref<SceneObject> o = SceneObject::Create("H");
  Host* h = o->AddComponent<Host>();
  int ticks = 0;
  RoutineHandle r = h->StartRoutine(Forever(&ticks));
  framesAlive = 0;
  // Destruction is only requested here. The host lives through the coming frame, so its routine
  // gets one last tick, the 1 checked at the end.
  SceneObject::Destroy(o.Get());
  EXPECT_TRUE(r.IsRunning());
  EngineFixture::Frames(1);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(framesAlive, 1);
  EXPECT_EQ(Routines::Count(), 0u);
  EngineFixture::Frames(2);
  EXPECT_EQ(ticks, 1);
}

// Starts a routine on itself from its OnDestroy hook.
class StartsOnDestroy : public Component {
public:
  int ticks = 0;
  RoutineHandle late;
  void OnDestroy() override { late = StartRoutine(Forever(&ticks)); }
};

TEST(EngineRoutine, ARoutineStartedByOnDestroyEndsWithItsHost) {
  Ref<SceneObject> o = SceneObject::Create("H");
  // This reference lets the test read the component's handle and counter after its object has been
  // destroyed.
  Ref<StartsOnDestroy> h(o->AddComponent<StartsOnDestroy>());
  SceneObject::Destroy(o.Get());
  EngineFixture::Frames(1);
  EXPECT_FALSE(h->late.IsRunning());
  EXPECT_EQ(Routines::Count(), 0u);
  EngineFixture::Frames(2);
  EXPECT_EQ(h->ticks, 0);
}

Routine SwitchesItsHostOff(Ref<SceneObject> self) {
  steps.push_back("before");
  co_await NextFrame();
  // The routine is running when it switches its host off, so its frame cannot be destroyed under
  // it. The code up to the next wait still executes, which is why "after" is logged and "never" is
  // not.
  self->SetActive(false);
  steps.push_back("after");
  co_await NextFrame();
  steps.push_back("never");
}

TEST(EngineRoutine, ARoutineThatDeactivatesItsHostStopsAtItsNextWait) {
  Ref<SceneObject> o = SceneObject::Create("H");
  Host* h = o->AddComponent<Host>();
  RoutineHandle r = h->StartRoutine(SwitchesItsHostOff(o));
  EngineFixture::Frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST(EngineRoutine, AnInactiveHostCannotStartARoutine) {
  LogCapture log;
  Ref<SceneObject> o = SceneObject::Create("Asleep");
  Host* h = o->AddComponent<Host>();
  o->SetActive(false);
  uint64_t at = 0;
  RoutineHandle r = h->StartRoutine(Waiting(0, &at));
  EXPECT_FALSE(r.IsRunning());
  EXPECT_TRUE(steps.empty()) << "not even its first step";
  EXPECT_TRUE(log.Contains("Asleep")) << "the refusal names the object";
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST(EngineRoutine, StopAllRoutinesEndsOnlyThatHostsRoutines) {
  Host* a = SceneObject::Create("A")->AddComponent<Host>();
  Host* b = SceneObject::Create("B")->AddComponent<Host>();
  int ta = 0, tb = 0;
  RoutineHandle ra = a->StartRoutine(Forever(&ta));
  RoutineHandle rb = b->StartRoutine(Forever(&tb));
  EngineFixture::Frames(1);
  // Each counter stands at 1 here; two more frames take only the other host's to 3.
  a->StopAllRoutines();
  EngineFixture::Frames(2);
  EXPECT_FALSE(ra.IsRunning());
  EXPECT_TRUE(rb.IsRunning());
  EXPECT_EQ(ta, 1);
  EXPECT_EQ(tb, 3);
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST(EngineRoutine, AnExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
  LogCapture log;
  Host* h = SceneObject::Create("H")->AddComponent<Host>();
  int ticks = 0;
  RoutineHandle bad = h->StartRoutine(Throws());
  // Started after the throwing routine on the same host, so its three ticks show that the
  // exception neither cut the frame short nor stopped the host's other routines.
  RoutineHandle good = h->StartRoutine(Forever(&ticks));
  EngineFixture::Frames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(good.IsRunning());
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(log.Contains("boom"));
}

Routine Nested(Host* host, int* ticks) {
  // This start happens inside the outer routine's own first step, so StartRoutine must cope with
  // being entered again.
  host->StartRoutine(Forever(ticks));
  co_await WaitForSeconds(0.2f);
  steps.push_back("outer done");
}

TEST(EngineRoutine, ARoutineCanStartAnotherAndBothRun) {
  Host* h = SceneObject::Create("H")->AddComponent<Host>();
  int ticks = 0;
  h->StartRoutine(Nested(h, &ticks));
  // At 0.1 s a frame the outer wait of 0.2 s ends in the second frame. After the third, only the
  // endless inner routine is left to count.
  EngineFixture::Frames(3, 0.1f);
  EXPECT_EQ(steps, std::vector<std::string>{"outer done"});
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(Routines::CountFor(h), 1u);
}

}  // namespace
