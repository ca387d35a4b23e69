#pragma once
// A test component that writes every hook it receives to one shared journal
// as "Object:Hook", so tests can check which hooks ran and in what order.
// Scene files name it "Probe"; call Probe::RegisterType() first.

#include <string>
#include <vector>

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

class Probe : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count);
    t.Method("Poke", &Probe::Poke);
  }
  static void RegisterType() {
    if (!Engine::Types::Find("Probe")) Engine::Types::Register<Probe>("Probe");
  }

  static inline std::vector<std::string> journal;  // emptied after each test
  static inline const bool forgotten = Engine::ProcessStatics::ForgetOnReset(journal);
  static int Count(const std::string& entry) {
    int n = 0;
    for (auto& e : journal) n += (e == entry);
    return n;
  }

  int count = 0;
  uint64_t awakeFrame = 0;  // Time::frameCount when Awake ran
  void Poke() { Note("Poke"); }

  void Awake() override {
    awakeFrame = Engine::Time::frameCount;
    Note("Awake");
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnPointerDown() override { Note("OnPointerDown"); }
  void OnPointerUp() override { Note("OnPointerUp"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

private:
  void Note(const char* hook) { journal.push_back((sceneObject() ? sceneObject()->name : "?") + ":" + hook); }
};
