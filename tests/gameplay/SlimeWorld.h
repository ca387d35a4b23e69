#pragma once
// The gameplay tests' world: the real slime scene (build index 0 of the
// project's assets), driven frame by frame with a pointer or fingers fed by
// hand, with every trace event of the run collected.
//
//   SlimeWorld w;                          // scene loaded, trace collected
//   w.Quiet();                             // bowls' animators off: tools alone
//   w.Show("Water");                       // reveal a tool by hand
//   WaterCup* water = w.Reveal<WaterCup>("Water");   // ... and run its start hook
//   w.Drag(w.Pos("Water"), w.BowlPoint(), 20);   // press, move, release
//   w.Frames(30);
//   EXPECT_EQ(w.trace.Sounds(), (Names{"addWater"}));
//
// Every frame feeds the pointer (or fingers) once, as a backend does, so a
// press or a release is seen exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Gestures.h"
#include "gameplay/Brass.h"
#include "gameplay/ColorBottle.h"
#include "gameplay/ColorSpoon.h"
#include "gameplay/Cup.h"
#include "gameplay/Dragger.h"
#include "gameplay/GameState.h"
#include "gameplay/Spoon.h"
#include "gameplay/WaterCup.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"
#include "support/Succeeds.h"

namespace SlimeTest {

using Json = Engine::Trace::Json;
using Names = std::vector<std::string>;

// Every trace event while it lives.
struct TraceLog {
  std::vector<Json> lines;

  TraceLog() {
    Engine::Trace::SetSink([this](const Json& j) { lines.push_back(j); });
  }
  ~TraceLog() { Engine::Trace::SetSink(nullptr); }
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  size_t Mark() const { return lines.size(); }

  // Events of one kind from index `from`, optionally of one object.
  std::vector<Json> Of(const std::string& event, const std::string& object = "", size_t from = 0) const {
    std::vector<Json> out;
    for (size_t i = from; i < lines.size(); ++i) {
      const Json& j = lines[i];
      if (j["event"] != event) continue;
      if (!object.empty() && (!j.contains("object") || j["object"] != object)) continue;
      out.push_back(j);
    }
    return out;
  }
  // The clips of "sound" events, in order.
  Names Sounds(size_t from = 0) const {
    Names out;
    for (auto& j : Of("sound", "", from)) out.push_back(j["clip"].get<std::string>());
    return out;
  }
  // "Cup.ShowBorax" for each animation event, in order.
  Names StepMethods(size_t from = 0) const {
    Names out;
    for (auto& j : Of("animation-event", "", from))
      out.push_back(j["object"].get<std::string>() + "." + j["method"].get<std::string>());
    return out;
  }
  // Parameter events of one animator parameter.
  std::vector<Json> Params(const std::string& object, const std::string& name, size_t from = 0) const {
    std::vector<Json> out;
    for (auto& j : Of("param", object, from))
      if (j["name"] == name) out.push_back(j);
    return out;
  }
  bool Has(const std::string& event, const std::string& object, size_t from = 0) const {
    return !Of(event, object, from).empty();
  }
};

class SlimeWorld {
public:
  TraceLog trace;
  App::Gestures g;

  SlimeWorld() {
    Engine::Runtime::inputHook = nullptr;
    Engine::Status started = Engine::Runtime::Start(0);
    loaded = started.ok();
    EXPECT_TRUE(Succeeds(started));
  }
  ~SlimeWorld() { Engine::Runtime::inputHook = nullptr; }
  SlimeWorld(const SlimeWorld&) = delete;
  SlimeWorld& operator=(const SlimeWorld&) = delete;

  bool loaded = false;

  static GameState* gs() { return GameState::instance.Get(); }
  static Engine::SceneObject* Obj(const std::string& name) {
    Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(name);
    EXPECT_TRUE(o) << "no object " << name;
    return o.Get();
  }
  template <class T>
  static T* Get(const std::string& name) {
    Engine::SceneObject* o = Obj(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static bool Active(const std::string& name) {
    Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(name);
    return o && o->activeInHierarchy();
  }
  static Engine::Vector3 Pos(const std::string& name) { return Obj(name)->transform()->position(); }
  static Engine::Collider2D* ColliderOf(const std::string& name) {
    return Obj(name)->GetComponent<Engine::Collider2D>();
  }
  static Engine::Animator* AnimatorOf(const std::string& name) { return Obj(name)->GetComponent<Engine::Animator>(); }

  // The bowls' animators stop, so no step method runs: tools are tried alone.
  void Quiet() {
    AnimatorOf("Cup")->SetEnabled(false);
    AnimatorOf("Brass")->SetEnabled(false);
  }
  // Reveals an object as a bowl would.
  static void Show(const std::string& name) { Obj(name)->SetActive(true); }
  // Reveals a tool by hand and runs one frame, so its start hook has run.
  template <class T>
  T* Reveal(const std::string& name) {
    Show(name);
    Frame();
    return Get<T>(name);
  }

  // A point above the active bowl where a container is accepted.
  static Engine::Vector3 BowlPoint(const std::string& bowl = "Cup") {
    return Pos(bowl) + Engine::Vector3(0.7f, 1.6f, 0);
  }

  // Pointer, in world units, through the main camera.
  void PressAt(Engine::Vector3 world) { g.Press(App::Gestures::ToScreen(world)); }
  void MoveTo(Engine::Vector3 world) { g.MoveTo(App::Gestures::ToScreen(world)); }
  void Release() { g.Release(); }
  void Fingers(std::vector<std::pair<int, Engine::Vector2>> f) { g.SetFingers(std::move(f)); }
  void LiftFingers() { g.LiftFingers(); }

  // One frame: this frame's input, then the engine's frame.
  void Frame(float dt = 1.0f / 60) {
    g.Feed();
    Engine::Runtime::Step(dt);
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Frames until `done` holds after a frame; the number of frames, or -1.
  int FramesUntil(const std::function<bool()>& done, int max = 2000, float dt = 1.0f / 60) {
    for (int i = 1; i <= max; ++i) {
      Frame(dt);
      if (done()) return i;
    }
    return -1;
  }
  // Press at `from` (one frame), move to `to` over `frames` frames, and keep
  // still one more frame; the release comes with the next Frame().
  void Drag(Engine::Vector3 from, Engine::Vector3 to, int frames, float dt = 1.0f / 60) {
    PressAt(from);
    Frame(dt);
    for (int i = 1; i <= frames; ++i) {
      MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
      Frame(dt);
    }
    Release();
  }

  // Runs frames with `tick` as the program's input hook (the autoplay
  // player, a script) until `done`; the number of frames, or -1.
  int DriveUntil(const std::function<void()>& tick, const std::function<bool()>& done, int max, float dt = 1.0f / 60) {
    Engine::Runtime::inputHook = tick;
    int n = -1;
    for (int i = 1; i <= max; ++i) {
      Engine::Runtime::Step(dt);
      if (done()) {
        n = i;
        break;
      }
    }
    Engine::Runtime::inputHook = nullptr;
    return n;
  }
  // True once an animation event calling `method` has been traced.
  std::function<bool()> StepReached(const std::string& method) const {
    return [this, method] {
      for (auto it = trace.lines.rbegin(); it != trace.lines.rend(); ++it)
        if ((*it)["event"] == "animation-event" && (*it)["method"] == method) return true;
      return false;
    };
  }
};

}  // namespace SlimeTest
