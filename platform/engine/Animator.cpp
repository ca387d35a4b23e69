/*
 * Runs a controller's state machines on a scene object and applies the current states to it and
 * the objects below it. AdvanceAll steps the running animators; Step goes through the layers in
 * order, and StepLayer takes a transition, moves the time on, fires the events passed and applies
 * the curves. The layers share values_, so a trigger used by one layer is gone for the later ones
 * in that frame. Event methods may switch the object off or restart the animator, so state is
 * checked again after each call, and a false result ends the whole step.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/InstanceList.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {
// The object at a "Child/Grandchild" path below `root`; the empty path is
// `root` itself. Walks the path in place: the curves look their objects up
// every frame.
SceneObject* FindPath(SceneObject* root, std::string_view path) {
  // For "Hand/Finger" the first pass finds Hand and the second Finger, then the path is empty. A
  // child that is not found ends the walk with null.
  SceneObject* cur = root;
  while (cur && !path.empty()) {
    size_t slash = path.find('/');
    Transform* t = cur->transform()->Find(path.substr(0, slash));
    cur = t ? t->sceneObject() : nullptr;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return cur;
}
}  // namespace

Animator::Animator() { InstanceList<Animator>::Add(this); }
Animator::~Animator() { InstanceList<Animator>::Remove(this); }
const std::vector<Animator*>& Animator::All() { return InstanceList<Animator>::All(); }

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("controller", &Animator::controller); }

// Brings both lists to the controller's sizes, in its order, so that parameter and layer indices
// fit them. Without a controller both stay empty.
void Animator::Reset() {
  values_.clear();
  layers_.clear();
  if (!controller) return;
  for (auto& p : controller->parameters) values_.push_back(p.defaultValue);
  // The default state is only marked here, not entered: its sets and its events at time 0 wait for
  // the first StepLayer.
  for (auto& l : controller->layers) layers_.push_back({l.defaultState, 0, false});
}

void Animator::OnEnable() { Reset(); }

// Gives -1 for a wrong type as for an unknown name, so SetBool on an int parameter changes
// nothing.
int Animator::Param(const std::string& name, ParamType type) const {
  if (!controller) return -1;
  int i = controller->FindParam(name);
  if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) return -1;
  return i;
}

void Animator::SetParam(const std::string& name, ParamType type, int value) {
  // Lets a value be set before the first Step. Step then finds the sizes right and keeps it,
  // though a later OnEnable starts over.
  if (values_.empty() && controller) Reset();
  int i = Param(name, type);
  if (i < 0 || static_cast<size_t>(i) >= values_.size()) {
    Log::Warning("Parameter '" + name + "' does not exist.");
    return;
  }
  values_[static_cast<size_t>(i)] = value;
  if (Trace::enabled) {
    Json v = type == ParamType::Int ? Json(value) : Json(value != 0);
    Trace::Emit("param", {{"object", sceneObject() ? sceneObject()->name : ""}, {"name", name}, {"value", v}});
  }
}

void Animator::SetBool(const std::string& name, bool value) { SetParam(name, ParamType::Bool, value ? 1 : 0); }
void Animator::SetInteger(const std::string& name, int value) { SetParam(name, ParamType::Int, value); }
void Animator::SetTrigger(const std::string& name) { SetParam(name, ParamType::Trigger, 1); }
void Animator::ResetTrigger(const std::string& name) {
  int i = Param(name, ParamType::Trigger);
  if (i >= 0 && static_cast<size_t>(i) < values_.size()) values_[static_cast<size_t>(i)] = 0;
}

// The getters answer false or 0 for an unknown parameter, without the warning SetParam gives.
bool Animator::GetBool(const std::string& name) const {
  int i = Param(name, ParamType::Bool);
  return i >= 0 && static_cast<size_t>(i) < values_.size() && values_[static_cast<size_t>(i)] != 0;
}
int Animator::GetInteger(const std::string& name) const {
  int i = Param(name, ParamType::Int);
  return i >= 0 && static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)] : 0;
}
bool Animator::GetTrigger(const std::string& name) const {
  int i = Param(name, ParamType::Trigger);
  return i >= 0 && static_cast<size_t>(i) < values_.size() && values_[static_cast<size_t>(i)] != 0;
}

std::string Animator::currentStateName(size_t layer) const {
  if (!controller || layer >= layers_.size() || layers_[layer].state < 0) return "";
  return controller->layers[layer].states[static_cast<size_t>(layers_[layer].state)].name;
}

// All conditions must hold. An empty list holds, which leaves such a transition to its exit time
// alone.
bool Animator::ConditionsHold(const AnimTransition& t) const {
  for (auto& c : t.conditions) {
    int v = values_[static_cast<size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case CondMode::If: ok = v != 0; break;
      case CondMode::IfNot: ok = v == 0; break;
      case CondMode::Equals: ok = v == c.value; break;
      case CondMode::NotEqual: ok = v != c.value; break;
      case CondMode::Greater: ok = v > c.value; break;
      case CondMode::Less: ok = v < c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

// State and time are in place before the sets and events run, so code they call already sees the
// new state.
bool Animator::Enter(size_t layer, int state) {
  LayerState& ls = layers_[layer];
  ls.state = state;
  ls.time = 0;
  ls.entered = true;
  const AnimState& s = controller->layers[layer].states[static_cast<size_t>(state)];
  for (auto& set : s.sets)
    if (SceneObject* o = FindPath(sceneObject(), set.path)) o->SetActive(set.active);
  // A set may have switched off this very object or one above it; then no event fires.
  if (!isActiveAndEnabled()) return false;
  // The range 0 to 0 with its start included fires just the events at time 0. StepLayer's next
  // range leaves 0 out, so they do not fire twice.
  return FireEvents(layer, 0, 0, true);
}

// Fires the events between the two times, in list order, the end included. Stepping from 0.4 to
// 0.6 fires those at 0.5 and 0.6; one at 0.4 belonged to the step before.
bool Animator::FireEvents(size_t layer, float from, float to, bool includeFrom) {
  const AnimState& s = controller->layers[layer].states[static_cast<size_t>(layers_[layer].state)];
  int stateAtStart = layers_[layer].state;
  for (auto& e : s.events) {
    bool hit = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
    if (!hit) continue;
    if (Trace::enabled)
      Trace::Emit("animation-event", {{"object", sceneObject()->name}, {"method", e.method}, {"arg", e.arg}});
    bool received = false;
    SceneObject* o = sceneObject();
    // A called method may add components, so the loop goes by index and reads the size anew each
    // round.
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      const TypeInfo* type = Types::Of(*c);
      const MethodInfo* m = type ? type->FindMethod(e.method) : nullptr;
      if (!m) continue;
      received = true;
      m->Call(ErasePtr(static_cast<Object*>(c)), e.arg);
    }
    if (!received) Log::Error("'" + o->name + "' AnimationEvent '" + e.method + "' has no receiver!");
    if (!isActiveAndEnabled()) return false;
    // The remaining events belong to a state that is no longer current.
    if (layers_[layer].state != stateAtStart) return true;
  }
  return true;
}

// Position and scale curves write one axis and keep the others; rotation.z replaces the whole
// rotation. A path that finds no object is skipped.
void Animator::ApplyCurves(size_t layer) {
  const AnimState& s = controller->layers[layer].states[static_cast<size_t>(layers_[layer].state)];
  float time = layers_[layer].time;
  for (auto& c : s.curves) {
    SceneObject* o = FindPath(sceneObject(), c.path);
    if (!o) continue;
    float v = c.Evaluate(time);
    Transform* t = o->transform();
    switch (c.property) {
      case CurveProperty::PositionX: t->localPosition.x = v; break;
      case CurveProperty::PositionY: t->localPosition.y = v; break;
      case CurveProperty::ScaleX: t->localScale.x = v; break;
      case CurveProperty::ScaleY: t->localScale.y = v; break;
      case CurveProperty::RotationZ: t->localRotation = Quaternion::AngleAxisZ(v); break;
      case CurveProperty::ColorA:
        if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->color.a = v;
        break;
      // Values between keys are blended, so half is the border: keys [0, 0] and [1, 1] switch the
      // object on at 0.5 seconds.
      case CurveProperty::Active: o->SetActive(v >= 0.5f); break;
    }
  }
}

bool Animator::StepLayer(size_t layer, float dt) {
  const AnimLayer& L = controller->layers[layer];
  LayerState& ls = layers_[layer];
  if (ls.state < 0) return true;
  if (!ls.entered && !Enter(layer, ls.state)) return false;
  for (auto& t : L.transitions) {
    if (t.from != -1 && t.from != ls.state) continue;
    // Without this, an any-state transition whose condition stays true would enter its own state
    // again every frame and hold its time at 0.
    if (t.from == -1 && t.to == ls.state) continue;
    // Compares the time reached by the earlier frames, before dt is added. The small margin
    // absorbs rounding in the summed frame times.
    if (t.hasExitTime && ls.time < t.exitTime - 1e-6f) continue;
    if (!ConditionsHold(t)) continue;
    // Only the taken transition uses up its triggers. They are cleared before Enter, so an event
    // there can set one again for a later transition.
    for (auto& c : t.conditions)
      if (controller->parameters[static_cast<size_t>(c.param)].type == ParamType::Trigger)
        values_[static_cast<size_t>(c.param)] = 0;
    if (!Enter(layer, t.to)) return false;
    // The first match wins, so the order of the list is the order of priority.
    break;
  }
  const AnimState& s = L.states[static_cast<size_t>(layers_[layer].state)];
  int stateBefore = layers_[layer].state;
  float prev = layers_[layer].time;
  layers_[layer].time += dt;
  // The round is finished first, then the new one begins: with length 1, time 0.9 and dt 0.3,
  // events after 0.9 up to 1 fire, the time becomes 0.2, and those from 0 to 0.2 fire.
  if (s.loop && layers_[layer].time >= s.length) {
    if (!FireEvents(layer, prev, s.length, false)) return false;
    if (layers_[layer].state != stateBefore) return true;
    while (layers_[layer].time >= s.length) layers_[layer].time -= s.length;
    if (!FireEvents(layer, 0, layers_[layer].time, true)) return false;
  } else {
    // The time runs on past the end, so later exit times can still be reached, while the range
    // becomes empty and no event repeats.
    if (!FireEvents(layer, prev, std::min(layers_[layer].time, s.length), false)) return false;
  }
  if (layers_[layer].state != stateBefore) return true;
  ApplyCurves(layer);
  return true;
}

void Animator::Step(float dt) {
  if (!controller) return;
  // Catches a controller assigned after OnEnable, when the lists are still empty.
  if (values_.size() != controller->parameters.size() || layers_.size() != controller->layers.size()) Reset();
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!StepLayer(i, dt)) return;
}

void Animator::AdvanceAll(float dt) {
  auto& all = InstanceList<Animator>::All();
  // Events may create or destroy animators, which enter or leave this list, so it is walked by
  // index.
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i];
    if (a->Exists() && a->isActiveAndEnabled() && !a->sceneObject()->destroyRequested()) a->Step(dt);
  }
}

}  // namespace Engine
