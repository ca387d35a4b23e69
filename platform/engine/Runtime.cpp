#include "platform/engine/Runtime.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {
// The one engine state. Never destroyed: at program exit, routines still
// waiting keep their frames and objects keep their memory (destroying them
// then could touch statics already gone). Its address never changes, so the
// static names below are bound to its fields once.
union Storage {
  EngineState state;
  Storage() : state() {}
  ~Storage() {}
} storage;
EngineState& engine = storage.state;
}  // namespace

EngineState& Runtime::State() { return engine; }

std::function<void()>& Runtime::inputHook = storage.state.inputHook;
float& Time::deltaTime = storage.state.time.deltaTime;
float& Time::time = storage.state.time.time;
double& Time::timeAsDouble = storage.state.time.timeAsDouble;
uint64_t& Time::frameCount = storage.state.time.frameCount;
int& Screen::width = storage.state.screen.width;
int& Screen::height = storage.state.screen.height;
InputState& Input::state_ = storage.state.input;
std::vector<GUILabel>& GUI::labels_ = storage.state.labels;
int& Application::targetFrameRate = storage.state.application.targetFrameRate;
bool& Application::isQuitting = storage.state.application.isQuitting;
bool& Application::isPaused = storage.state.application.isPaused;
bool& Application::quitRequested = storage.state.application.quitRequested;

Backend::Backend() { engine.backend = this; }
Backend::~Backend() {
  if (engine.backend == this) engine.backend = nullptr;
}
Backend* Runtime::backend() { return engine.backend; }

Ref<SceneObject> Runtime::pressedObject() { return engine.pressed; }

Status Runtime::Start(int buildIndex) {
  if (Status types = Types::Check(); !types) return types;
  return SceneManager::LoadNow(buildIndex);
}

Status Runtime::BeginStart(int buildIndex) {
  if (Status types = Types::Check(); !types) return types;
  SceneManager::LoadScene(buildIndex);
  return {};
}

void Runtime::DispatchPointer() {
  if (Input::GetMouseButtonDown(0)) {
    engine.pressed = Ref<SceneObject>();
    if (Camera* cam = Camera::main()) {
      Vector3 world = cam->ScreenToWorldPoint(Input::mousePosition());
      if (Collider2D* hit = Physics2D::TopmostAt(world.XY())) {
        SceneObject* o = hit->sceneObject();
        engine.pressed = Ref<SceneObject>(o);
        for (size_t i = 0; i < o->components().size() && o->Exists(); ++i)
          if (o->components()[i]->enabled()) o->components()[i]->OnPointerDown();
      }
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    Ref<SceneObject> o = engine.pressed;
    engine.pressed = Ref<SceneObject>();
    if (o && o->activeInHierarchy())
      for (size_t i = 0; i < o->components().size(); ++i)
        if (o->components()[i]->enabled()) o->components()[i]->OnPointerUp();
  }
}

Status Runtime::Frame(Backend* backend) {
  float dt = backend ? backend->FrameDuration() : 1.0f / 60;
  return Step(dt, backend);
}

Status Runtime::Step(float dt, Backend* backend) {
  for (FramePart part : {FramePart::Begin, FramePart::Middle, FramePart::End})
    if (Status done = StepPart(part, dt, backend); !done) return done;
  return {};
}

Status Runtime::StepPart(FramePart part, float dt, Backend* backend) {
  Scene& scene = Scene::Current();
  switch (part) {
    case FramePart::Begin:
      // 1. a scene load asked for during the previous frame
      if (SceneManager::HasPendingLoad())
        if (Status loaded = SceneManager::CarryOutPendingLoad(); !loaded) return loaded;
      // 2. time
      Time::Advance(dt);
      // 3. input and pointer hooks
      if (backend) backend->PollInput();
      if (inputHook) inputHook();
      DispatchPointer();
      // 4. start hooks
      scene.RunStarts();
      return {};
    case FramePart::Middle:
      // 5. frame ticks  6. routines
      scene.RunUpdates();
      Routines::RunFrameWaits();
      // 7. animators  8. particles and audio
      Animator::AdvanceAll(dt);
      ParticleSystem::AdvanceAll(dt);
      AudioSource::AdvanceAll(dt);
      // 9. draw, then the immediate-mode hooks (collected, drawn over the frame)
      GUI::BeginFrame();
      scene.RunGUI();
      if (backend) backend->Present();
      return {};
    case FramePart::End:
      // 10. end of frame  11. destructions
      Routines::RunEndOfFrameWaits();
      scene.CarryOutDestructions();
      return {};
  }
  return {};
}

void Runtime::Step(float dt) {
  if (Status s = Step(dt, nullptr); !s) Log::Error(s.error().message);
}

void Runtime::Shutdown() {
  Application::NotifyQuit();
  engine.scene.Shutdown();
  Reset();
}

void Runtime::Discard() {
  engine.scene.Shutdown();
  Reset();
}

void Runtime::Reset() {
  // Destroyed objects that something still refers to keep their memory
  // (see Ref), so the fresh scene takes them over.
  auto referenced = engine.scene.ReleaseGraveyard();
  engine = EngineState();
  engine.scene.AdoptGraveyard(std::move(referenced));
}

}  // namespace Engine
