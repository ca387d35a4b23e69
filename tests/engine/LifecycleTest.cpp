// The life of scene objects and components: the frame order, activation
// (Awake once, then OnEnable), Start before the first Update, destruction at
// the end of the frame, the exists test afterwards, and scene loads that keep
// what is marked and destroy the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Probe.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Builds small scenes, steps them frame by frame and checks which hooks ran and in what order. Two
// logs are used: order, filled by the recording components and backend defined here, and
// Probe::journal, filled by Probe with entries such as A:Awake. Waking hooks run inside SetActive,
// SetEnabled and AddComponent; Start, Update, destruction and requested scene loads wait for a
// frame, so a test has to call EngineFixture::Frames or RunFrame before it looks for them.
std::vector<std::string> order;
// Runs at static initialisation, after order has been constructed. The tests that read order also
// clear it themselves first.
[[maybe_unused]] const bool orderForgotten = ProcessStatics::ForgetOnReset(order);

// Logs one word per hook. Ping is reached by name from the animator's event at time 0, and the
// pointer hooks need a collider on the same object.
class Recorder : public Component {
public:
  static void Reflect(TypeBuilder<Recorder>& t) { t.Method("Ping", &Recorder::Ping); }
  void Ping() { order.push_back("animation-event"); }

  void Start() override {
    order.push_back("start");
    StartRoutine(EveryFrame());
    StartRoutine(EveryEndOfFrame());
  }
  void Update() override { order.push_back("update"); }
  void OnGUI() override { order.push_back("gui"); }
  void OnPointerDown() override { order.push_back("press"); }
  void OnPointerUp() override { order.push_back("release"); }

private:
  // Waiting comes before logging, and the routine begins in Start, so its first entry falls in the
  // second frame.
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame();
      order.push_back("routine");
    }
  }
  // Waits first too, but the end of the frame that ran Start is still ahead, so the first entry
  // falls in that same frame.
  Routine EveryEndOfFrame() {
    for (;;) {
      co_await WaitForEndOfFrame();
      order.push_back("end-of-frame");
    }
  }
};

// Sits beside a ParticleSystem whose stop action deactivates the object, which turns the end of
// the effect into an entry.
class NoteOnDisable : public Component {
public:
  void OnDisable() override { order.push_back("particles-stopped"); }
};

class NoteOnDestroy : public Component {
public:
  void OnDestroy() override { order.push_back("destroy"); }
};

class RecordingBackend : public Backend {
public:
  // A fixed step, so the test can check Time::deltaTime. This call and QuitRequested leave no
  // entry, so the expected lists don't show them.
  float FrameDuration() override { return 0.1f; }
  void PollInput() override { order.push_back("poll"); }
  void Present() override { order.push_back("present"); }
  bool QuitRequested() override { return false; }
};

// One frame at once (Runtime::Frame), or in its three parts (as the page's
// first frame runs): the same phases in the same order.
Status RunFrame(bool inParts, Backend& backend) {
  if (!inParts) return Runtime::Frame(&backend);
  // Asked for once, so all three parts get the same step.
  const float dt = backend.FrameDuration();
  // The parts must run in this order; the first that fails ends the frame, and its status is
  // returned.
  for (auto part : {Runtime::FramePart::Begin, Runtime::FramePart::Middle, Runtime::FramePart::End})
    if (Status done = Runtime::StepPart(part, dt, &backend); !done) return done;
  return {};
}

TEST(EngineLifecycle, OneFrameRunsThePhasesInOrder) {
  EngineFixture::UseFixtureAssets();
  Types::Register<Recorder>("Recorder");
  for (bool inParts : {false, true}) {
    SCOPED_TRACE(inParts ? "in parts" : "at once");
    // The second pass expects the same lists as the first, so the first pass's objects have to be
    // gone. Clearing order afterwards leaves just this pass's entries.
    Runtime::Discard();
    order.clear();
    Camera* cam = EngineFixture::MakeCamera();

    Ref<SceneObject> r = SceneObject::Create("Recorder");
    r->AddComponent<Recorder>();
    // Covers the world origin, where the pointer is put, so that this object gets the press.
    r->AddComponent<CircleCollider2D>()->radius = 1;
    Engine::Result<AnimatorController*> controllerLoaded = Assets::Load<AnimatorController>("controllers/events.json");
    ASSERT_TRUE(Succeeds(controllerLoaded));
    auto* controller = *controllerLoaded;
    r->AddComponent<Animator>()->controller = Ref<AnimatorController>(controller);

    Ref<SceneObject> fx = SceneObject::Create("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Half a frame long and without particles, so the effect is over within the first frame.
    ps->duration = 0.05f;
    ps->emissionRate = 0;
    ps->stopAction = StopAction::Disable;
    fx->AddComponent<NoteOnDisable>();
    ps->Play();

    Ref<SceneObject> doomed = SceneObject::Create("Doomed");
    doomed->AddComponent<NoteOnDestroy>();
    // Asked for before the frame begins, yet expected as the very last entry, after end-of-frame.
    SceneObject::Destroy(doomed.Get());

    bool held = true;
    Runtime::inputHook = [&] {
      order.push_back("input-hook");
      Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
      Input::FeedMouse({s.x, s.y}, held);
    };
    RecordingBackend backend;

    ASSERT_TRUE(Succeeds(RunFrame(inParts, backend)));
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.1f);
    // The press comes before start: a pointer hook can reach a component that has not started yet.
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "input-hook", "press", "start", "update", "animation-event",
                                               "particles-stopped", "gui", "present", "end-of-frame", "destroy"}));
    order.clear();
    held = false;
    ASSERT_TRUE(Succeeds(RunFrame(inParts, backend)));
    // Start, the event, the stop and the destruction have each happened once and don't return;
    // release takes the place of press because held is now false.
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "input-hook", "release", "update", "routine", "gui", "present",
                                               "end-of-frame"}));
    // The hook holds references to held and cam, so it is dropped before they go out of scope.
    Runtime::inputHook = nullptr;
  }
}

TEST(EngineLifecycle, AwakeRunsOnceThenOnEnableOnEveryActivation) {
  Ref<SceneObject> o = SceneObject::Create("A");
  // Inactive before the component is added, since adding to an active object wakes it at once.
  o->SetActive(false);
  o->AddComponent<Probe>();
  EXPECT_TRUE(Probe::journal.empty()) << "an inactive object wakes nothing";

  o->SetActive(true);
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(Probe::journal,
            (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnEnable"}));
}

TEST(EngineLifecycle, AddingToAnActiveObjectWakesAtOnce) {
  Ref<SceneObject> o = SceneObject::Create("A");
  o->AddComponent<Probe>();
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
}

TEST(EngineLifecycle, ChildrenWakeWithTheirParentAndADisabledComponentOnlyAwakes) {
  Ref<SceneObject> parent = SceneObject::Create("P");
  parent->SetActive(false);
  Ref<SceneObject> child = SceneObject::Create("C");
  // Parented before Probe is added: the child is active itself, so on its own it would wake at
  // once.
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Probe>();
  Probe* off = parent->AddComponent<Probe>();
  off->SetEnabled(false);
  EXPECT_TRUE(Probe::journal.empty()) << "a child of an inactive parent stays asleep";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  // P awakes but gets no OnEnable, as its component is disabled; the parent comes before the
  // child.
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"P:Awake", "C:Awake", "C:OnEnable"}));

  Probe::journal.clear();
  // The object is active by now, so enabling the component runs OnEnable at once; Awake has been
  // spent and does not repeat.
  off->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"P:OnEnable", "P:OnDisable", "C:OnDisable"}));
}

// Turns itself off in Awake: it must then get no OnEnable, however it woke.
class OffInAwake : public Component {
public:
  void Awake() override {
    order.push_back("awake");
    // Runs while the component is still being woken, so the wake has to look at the enabled flag
    // again after Awake.
    SetEnabled(false);
  }
  void OnEnable() override { order.push_back("enable"); }
};

// Turns its disabled sibling on in its own Awake.
class EnablesSibling : public Component {
public:
  void Awake() override { GetComponent<OffInAwake>()->SetEnabled(true); }
};

TEST(EngineLifecycle, AComponentThatTurnsItselfOffInAwakeIsNeverEnabled) {
  struct Case {
    const char* how;
    void (*wake)();
  };
  // Three ways into Awake, each expected to log awake and no enable. No frame is run, so the
  // entries come from these calls alone.
  const Case cases[] = {
      {"its object activated",
       [] {
         Ref<SceneObject> o = SceneObject::Create("A");
         o->SetActive(false);
         o->AddComponent<OffInAwake>();
         o->SetActive(true);
       }},
      {"added to an active object", [] { SceneObject::Create("A")->AddComponent<OffInAwake>(); }},
      {"enabled by a sibling's Awake",
       [] {
         Ref<SceneObject> o = SceneObject::Create("A");
         o->SetActive(false);
         o->AddComponent<EnablesSibling>();
         // Disabled beforehand, so that the sibling's SetEnabled(true) is a real change.
         o->AddComponent<OffInAwake>()->SetEnabled(false);
         o->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    order.clear();
    c.wake();
    EXPECT_EQ(order, std::vector<std::string>{"awake"}) << c.how;
  }
}

TEST(EngineLifecycle, StartRunsOnceBeforeTheFirstUpdate) {
  Ref<SceneObject> o = SceneObject::Create("A");
  o->AddComponent<Probe>();
  // Drops Awake and OnEnable, which ran inside AddComponent.
  Probe::journal.clear();
  EngineFixture::Frames(3);
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"A:Start", "A:Update", "A:Update", "A:Update"}));
}

TEST(EngineLifecycle, StartWaitsUntilTheComponentIsEnabledAndActive) {
  Ref<SceneObject> o = SceneObject::Create("A");
  Probe* p = o->AddComponent<Probe>();
  p->SetEnabled(false);
  Ref<SceneObject> hidden = SceneObject::Create("H");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>();
  Probe::journal.clear();
  EngineFixture::Frames(2);
  EXPECT_TRUE(Probe::journal.empty());

  p->SetEnabled(true);
  hidden->SetActive(true);
  // Drops the OnEnable of A and the waking of H, so the frame's own hooks are left. The counts
  // below leave open which object goes first.
  Probe::journal.clear();
  EngineFixture::Frames(1);
  EXPECT_EQ(Probe::Count("A:Start"), 1);
  EXPECT_EQ(Probe::Count("H:Start"), 1);
  EXPECT_EQ(Probe::Count("A:Update"), 1);
  EXPECT_EQ(Probe::Count("H:Update"), 1);
}

// Creates its object in the first Update; done keeps later frames from making another.
class Spawner : public Component {
public:
  void Update() override {
    if (done) return;
    done = true;
    SceneObject::Create("Spawned")->AddComponent<Probe>();
  }
  bool done = false;
};

TEST(EngineLifecycle, AComponentMadeDuringUpdateStartsNextFrame) {
  SceneObject::Create("S")->AddComponent<Spawner>();
  EngineFixture::Frames(1);
  // The new object wakes inside Update, but neither Start nor Update reaches it in the frame that
  // made it.
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"Spawned:Awake", "Spawned:OnEnable"}));
  Probe::journal.clear();
  EngineFixture::Frames(1);
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"Spawned:Start", "Spawned:Update"}));
}

TEST(EngineLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Ref<SceneObject> o = SceneObject::Create("D");
  Ref<Probe> p(o->AddComponent<Probe>());
  Ref<SceneObject> child = SceneObject::Create("DC");
  child->transform()->SetParent(o->transform());
  Ref<Probe> cp(child->AddComponent<Probe>());
  Ref<SceneObject> keep = SceneObject::Create("K");
  // Lets Start run first, so the destruction is seen on components already in use.
  EngineFixture::Frames(1);
  Probe::journal.clear();

  SceneObject::Destroy(o.Get());
  SceneObject::Destroy(o.Get());  // twice is once
  EXPECT_TRUE(o.Exists()) << "still there until the end of the frame";
  EXPECT_TRUE(p.Exists());
  EngineFixture::Frames(1);

  // A Ref to a destroyed object tests false, yet IsNull is false too: the handle still knows that
  // it pointed at something. The child and both components go with the object.
  EXPECT_FALSE(o);
  EXPECT_FALSE(p);
  EXPECT_FALSE(child);
  EXPECT_FALSE(cp);
  EXPECT_FALSE(o.IsNull()) << "a destroyed object is not a null reference";
  EXPECT_TRUE(keep);
  // The frame may also have logged an Update before the destruction, so counts are compared and
  // not the whole journal.
  EXPECT_EQ(Probe::Count("D:OnDestroy"), 1);
  EXPECT_EQ(Probe::Count("DC:OnDestroy"), 1);
  EXPECT_EQ(Probe::Count("D:OnDisable"), 1);
  EXPECT_EQ(Probe::Count("DC:OnDisable"), 1);
  EXPECT_TRUE(SceneObject::Find("D").IsNull());
  EXPECT_TRUE(SceneObject::Find("DC").IsNull());

  Probe::journal.clear();
  EngineFixture::Frames(2);
  EXPECT_TRUE(Probe::journal.empty()) << "a destroyed object runs no more hooks";
}

// OnDestroy answers to Awake and OnDisable to OnEnable; as neither of the waking hooks ran, the
// journal stays empty.
TEST(EngineLifecycle, AnObjectThatNeverWokeGetsNoOnDestroy) {
  Ref<SceneObject> o = SceneObject::Create("Sleeper");
  o->SetActive(false);
  o->AddComponent<Probe>();
  SceneObject::Destroy(o.Get());
  EngineFixture::Frames(1);
  EXPECT_FALSE(o);
  EXPECT_TRUE(Probe::journal.empty());
}

// Passes destruction on: its OnDestroy asks for the destruction of next, if that still exists.
class Chain : public Component {
public:
  Ref<SceneObject> next;
  void OnDestroy() override {
    if (next) SceneObject::Destroy(next.Get());
  }
};

TEST(EngineLifecycle, DestroyRequestedWhileDestroyingIsCarriedOutTheSameFrame) {
  Ref<SceneObject> a = SceneObject::Create("A");
  Ref<SceneObject> b = SceneObject::Create("B");
  a->AddComponent<Chain>()->next = b;
  SceneObject::Destroy(a.Get());
  // One frame has to do for both. The request for B arrives while A is being destroyed, so
  // destruction must go on until no request is left.
  EngineFixture::Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

// A destroyed object waits in the graveyard as long as a Ref holds it or one of its components,
// and it takes a frame to sweep it out. Here o and c are dropped one at a time: the size stays at
// 1 after o and falls to 0 after c.
TEST(EngineLifecycle, DestroyedObjectsAreFreedOnceNoReferenceIsLeft) {
  Scene& scene = Scene::Current();
  Ref<SceneObject> o = SceneObject::Create("Gone");
  Ref<CircleCollider2D> c(o->AddComponent<CircleCollider2D>());
  SceneObject::Destroy(o.Get());
  EngineFixture::Frames(1);
  EXPECT_EQ(scene.graveyardSize(), 1u) << "kept while a reference can still ask";
  EXPECT_FALSE(c);
  o = nullptr;
  EngineFixture::Frames(1);
  EXPECT_EQ(scene.graveyardSize(), 1u) << "the component's reference still holds it";
  c = nullptr;
  EngineFixture::Frames(1);
  EXPECT_EQ(scene.graveyardSize(), 0u);
  EXPECT_TRUE(Collider2D::All().empty());
}

// Refers to other objects through reflected fields, and to an asset.
class Partner : public Component {
public:
  Ref<SceneObject> other;
  Ref<Partner> partner;
  std::vector<Ref<SceneObject>> crowd;
  Ref<AudioClip> clip;
  Ref<SceneObject> unlisted;  // not reflected: the engine does not know it
  bool sawPartnerInOnDestroy = false;
  // A field listed here that refers into the scene is emptied when the component is destroyed;
  // clip is listed too, but it refers to an asset and is kept.
  static void Reflect(TypeBuilder<Partner>& t) {
    t.Field("other", &Partner::other);
    t.Field("partner", &Partner::partner);
    t.Field("crowd", &Partner::crowd);
    t.Field("clip", &Partner::clip);
  }
  // Uses IsNull and not the exists test: a partner destroyed earlier in the same frame still
  // counts as seen, so the flag tells just whether the field had been emptied before OnDestroy.
  void OnDestroy() override { sawPartnerInOnDestroy = !partner.IsNull(); }
};

// The components of a and b point at each other through reflected fields. Were these not emptied,
// each would keep the other in the graveyard even with no Ref left outside.
TEST(EngineLifecycle, ADestroyedComponentLetsGoOfWhatItsFieldsReferToInTheScene) {
  EngineFixture::UseFixtureAssets();
  Types::Register<Partner>("Partner");
  Engine::Result<AudioClip*> clipLoaded = Assets::Load<AudioClip>("sounds/click.wav");
  ASSERT_TRUE(Succeeds(clipLoaded));
  AudioClip* clip = *clipLoaded;
  Scene& scene = Scene::Current();
  Ref<SceneObject> a = SceneObject::Create("A"), b = SceneObject::Create("B"), c = SceneObject::Create("C");
  Ref<Partner> pa(a->AddComponent<Partner>()), pb(b->AddComponent<Partner>());
  pa->other = b;
  pa->partner = pb;
  pa->crowd = {b, c};
  pa->clip = Ref<AudioClip>(clip);
  pa->unlisted = c;
  pb->other = a;  // a and b refer to each other
  pb->partner = pa;

  SceneObject::Destroy(a.Get());
  SceneObject::Destroy(b.Get());
  EngineFixture::Frames(1);
  // pa still holds the destroyed component, which is why its fields can be read here.
  EXPECT_TRUE(pa->sawPartnerInOnDestroy) << "OnDestroy still reads its fields";
  EXPECT_TRUE(pa->other.IsNull());
  EXPECT_TRUE(pa->partner.IsNull());
  EXPECT_TRUE(pa->crowd.empty());
  EXPECT_TRUE(pb->other.IsNull());
  EXPECT_EQ(pa->clip.Get(), clip) << "assets are not the scene's";
  EXPECT_EQ(pa->unlisted.Get(), c.Get());
  EXPECT_TRUE(c) << "only the destroyed let go; what they referred to lives on";

  a = b = nullptr;
  pa = pb = nullptr;
  EngineFixture::Frames(1);
  EXPECT_EQ(scene.graveyardSize(), 0u) << "the two that referred to each other are freed";
}

// Asks once, from inside Update, so the request arrives in the middle of a frame.
class LoadAsker : public Component {
public:
  void Update() override {
    if (asked) return;
    asked = true;
    SceneManager::LoadScene(0);
  }
  bool asked = false;
};

TEST(EngineLifecycle, ALoadAskedForDuringAFrameHappensAtTheStartOfTheNext) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  Ref<SceneObject> old = SceneObject::Create("Old");
  old->AddComponent<LoadAsker>();
  old->AddComponent<Probe>();
  EngineFixture::Frames(1);
  EXPECT_TRUE(old) << "the load waits for the frame to end";
  EXPECT_TRUE(SceneObject::Find("Go").IsNull());
  EXPECT_TRUE(SceneManager::HasPendingLoad());

  Probe::journal.clear();
  // Taken before the frame that loads. If the counter stands at 1 here, the new Probe must note 1
  // and not 2.
  uint64_t framesBefore = Time::frameCount;
  EngineFixture::Frames(1);
  EXPECT_FALSE(old);
  Ref<SceneObject> go = SceneObject::Find("Go");
  ASSERT_FALSE(go.IsNull());
  EXPECT_EQ(go->GetComponent<Probe>()->awakeFrame, framesBefore) << "built before time advances";
  // Guards the three indexed reads. The old scene is taken down, OnDisable before OnDestroy,
  // before the new one begins to wake.
  ASSERT_GE(Probe::journal.size(), 3u);
  EXPECT_EQ(Probe::journal[0], "Old:OnDisable");
  EXPECT_EQ(Probe::journal[1], "Old:OnDestroy");
  EXPECT_EQ(Probe::journal[2], "Stay:Awake");
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
}

TEST(EngineLifecycle, ASceneLoadKeepsWhatIsMarkedAndDestroysTheRest) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  ASSERT_TRUE(Succeeds(SceneManager::LoadNow(0)));
  Ref<SceneObject> stay = SceneObject::Find("Stay"), stayChild = SceneObject::Find("StayChild");
  Ref<SceneObject> go = SceneObject::Find("Go"), goChild = SceneObject::Find("GoChild");
  Ref<SceneObject> sleeper = SceneObject::Find("Sleeper");
  ASSERT_TRUE(stay && stayChild && go && goChild && sleeper);
  EXPECT_TRUE(stay->keepAcrossLoads());
  EXPECT_FALSE(sleeper->activeSelf());

  Ref<SceneObject> extra = SceneObject::Create("Extra");
  Ref<SceneObject> extraChild = SceneObject::Create("ExtraChild");
  extraChild->transform()->SetParent(extra->transform());
  SceneObject::DontDestroyOnLoad(extraChild.Get());  // marks the root
  Ref<SceneObject> temp = SceneObject::Create("Temp");
  // Gives the first scene a whole frame; the journal is then cleared so that the counts below
  // cover the reload alone.
  EngineFixture::Frames(1);
  Probe::journal.clear();

  SceneManager::LoadScene(0);
  EngineFixture::Frames(1);

  EXPECT_TRUE(stay);
  EXPECT_TRUE(stayChild);
  EXPECT_TRUE(extra);
  EXPECT_TRUE(extraChild);
  // The mark was asked for on the child but is found on its root, so the whole tree stays.
  EXPECT_TRUE(extra->keepAcrossLoads());
  EXPECT_FALSE(go);
  EXPECT_FALSE(goChild);
  EXPECT_FALSE(sleeper);
  EXPECT_FALSE(temp);
  // The old handle go tests false by now, so the reloaded object has to be looked up by name.
  Ref<SceneObject> newGo = SceneObject::Find("Go");
  ASSERT_FALSE(newGo.IsNull());
  EXPECT_NE(newGo.Get(), go.Get());
  EXPECT_EQ(EngineFixture::CountNamed("Stay"), 2) << "the kept copy and the scene's new one";
  EXPECT_EQ(EngineFixture::CountNamed("Go"), 1);
  EXPECT_EQ(EngineFixture::CountNamed("Temp"), 0);
  EXPECT_EQ(Probe::Count("Go:OnDestroy"), 1);
  EXPECT_EQ(Probe::Count("GoChild:OnDestroy"), 1);
  EXPECT_EQ(Probe::Count("Sleeper:OnDestroy"), 0) << "it never woke";
  EXPECT_EQ(Probe::Count("Stay:OnDestroy"), 0);
  EXPECT_EQ(Probe::Count("Stay:Awake"), 1) << "only the new copy wakes";
  EXPECT_EQ(Probe::Count("Go:Awake"), 1);
}

// Index 9 cannot be loaded from the fixture's build list, and the error names both the list and
// the index. Here carries no keep mark, so finding it still there shows that the failure comes
// before the old scene is cleared.
TEST(EngineLifecycle, ABadBuildIndexIsAnErrorAndLeavesTheSceneAlone) {
  EngineFixture::UseFixtureAssets();
  Ref<SceneObject> here = SceneObject::Create("Here");
  Status loaded = SceneManager::LoadNow(9);
  EXPECT_FALSE(loaded);
  const std::string& error = loaded.error().message;
  EXPECT_NE(error.find("scenes/build.json"), std::string::npos) << error;
  EXPECT_NE(error.find("9"), std::string::npos) << error;
  EXPECT_TRUE(here);
}

}  // namespace
