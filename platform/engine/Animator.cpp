#include "platform/engine/Animator.h"

#include <algorithm>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {
std::vector<Animator*>& Registry() {
  // Never destroyed: components still alive at program exit (kept objects,
  // static references) unregister from it in their destructors.
  static auto* all = new std::vector<Animator*>();
  return *all;
}

SceneObject* FindPath(SceneObject* root, const std::string& path) {
  if (path.empty()) return root;
  SceneObject* cur = root;
  std::stringstream ss(path);
  std::string part;
  while (cur && std::getline(ss, part, '/')) {
    Transform* t = cur->transform()->Find(part);
    cur = t ? t->sceneObject() : nullptr;
  }
  return cur;
}
}  // namespace

Animator::Animator() { Registry().push_back(this); }
Animator::~Animator() { std::erase(Registry(), this); }
const std::vector<Animator*>& Animator::All() { return Registry(); }

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("controller", &Animator::controller); }

void Animator::Reset() {
  values_.clear();
  layers_.clear();
  if (!controller) return;
  for (auto& p : controller->parameters) values_.push_back(p.defaultValue);
  for (auto& l : controller->layers) layers_.push_back({l.defaultState, 0, false});
}

void Animator::OnEnable() { Reset(); }

int Animator::Param(const std::string& name, ParamType type) const {
  if (!controller) return -1;
  int i = controller->FindParam(name);
  if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) return -1;
  return i;
}

void Animator::SetParam(const std::string& name, ParamType type, int value) {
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

bool Animator::Enter(size_t layer, int state) {
  LayerState& ls = layers_[layer];
  ls.state = state;
  ls.time = 0;
  ls.entered = true;
  const AnimState& s = controller->layers[layer].states[static_cast<size_t>(state)];
  for (auto& set : s.sets)
    if (SceneObject* o = FindPath(sceneObject(), set.path)) o->SetActive(set.active);
  if (!isActiveAndEnabled()) return false;
  return FireEvents(layer, 0, 0, true);
}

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
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      const TypeInfo* type = Types::Of(*c);
      const MethodInfo* m = type ? type->FindMethod(e.method) : nullptr;
      if (!m) continue;
      received = true;
      m->call(ErasePtr(static_cast<Object*>(c)), e.arg);
    }
    if (!received) Log::Error("'" + o->name + "' AnimationEvent '" + e.method + "' has no receiver!");
    if (!isActiveAndEnabled()) return false;
    if (layers_[layer].state != stateAtStart) return true;
  }
  return true;
}

void Animator::ApplyCurves(size_t layer) {
  const AnimState& s = controller->layers[layer].states[static_cast<size_t>(layers_[layer].state)];
  float time = layers_[layer].time;
  for (auto& c : s.curves) {
    SceneObject* o = FindPath(sceneObject(), c.path);
    if (!o) continue;
    float v = c.Evaluate(time);
    Transform* t = o->transform();
    if (c.property == "position.x") t->localPosition.x = v;
    else if (c.property == "position.y") t->localPosition.y = v;
    else if (c.property == "scale.x") t->localScale.x = v;
    else if (c.property == "scale.y") t->localScale.y = v;
    else if (c.property == "rotation.z") t->localRotation = Quaternion::AngleAxisZ(v);
    else if (c.property == "color.a") {
      if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->color.a = v;
    } else if (c.property == "active") o->SetActive(v >= 0.5f);
  }
}

bool Animator::StepLayer(size_t layer, float dt) {
  const AnimLayer& L = controller->layers[layer];
  LayerState& ls = layers_[layer];
  if (ls.state < 0) return true;
  if (!ls.entered && !Enter(layer, ls.state)) return false;
  for (auto& t : L.transitions) {
    if (t.from != -1 && t.from != ls.state) continue;
    if (t.from == -1 && t.to == ls.state) continue;
    if (t.hasExitTime && ls.time < t.exitTime - 1e-6f) continue;
    if (!ConditionsHold(t)) continue;
    for (auto& c : t.conditions)
      if (controller->parameters[static_cast<size_t>(c.param)].type == ParamType::Trigger)
        values_[static_cast<size_t>(c.param)] = 0;
    if (!Enter(layer, t.to)) return false;
    break;
  }
  const AnimState& s = L.states[static_cast<size_t>(layers_[layer].state)];
  int stateBefore = layers_[layer].state;
  float prev = layers_[layer].time;
  layers_[layer].time += dt;
  if (s.loop && layers_[layer].time >= s.length) {
    if (!FireEvents(layer, prev, s.length, false)) return false;
    if (layers_[layer].state != stateBefore) return true;
    while (layers_[layer].time >= s.length) layers_[layer].time -= s.length;
    if (!FireEvents(layer, 0, layers_[layer].time, true)) return false;
  } else {
    if (!FireEvents(layer, prev, std::min(layers_[layer].time, s.length), false)) return false;
  }
  if (layers_[layer].state != stateBefore) return true;
  ApplyCurves(layer);
  return true;
}

void Animator::Step(float dt) {
  if (!controller) return;
  if (values_.size() != controller->parameters.size() || layers_.size() != controller->layers.size()) Reset();
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!StepLayer(i, dt)) return;
}

void Animator::AdvanceAll(float dt) {
  auto& all = Registry();
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i];
    if (a->Exists() && a->isActiveAndEnabled() && !a->sceneObject()->destroyRequested()) a->Step(dt);
  }
}

}  // namespace Engine
