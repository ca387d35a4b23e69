/*
 * Watches object activations and queues a picture for each step object, due a fixed delay later in
 * game time. Each present draws the queued pictures that have come due, and finishing draws the
 * rest plus a closing one. The first failure while presenting stops further pictures and is kept
 * until the finish reports it.
 */
#include "platform/backend/headless/StepScreenshots.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/engine/DrawList.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/os/Files.h"
#include "platform/render/SoftwareCanvas.h"

namespace Backends {
namespace {
// Object names go into file names: keep them to safe characters.
std::string FileSafe(const std::string& name) {
  std::string out;
  // The cast matters: isalnum is undefined for negative char values.
  for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out.empty() ? "_" : out;
}
}  // namespace

const std::vector<std::string>& StepScreenshots::StepObjects() {
  static const std::vector<std::string> names = {"Water",  "Borax",   "Spoon",       "Brass",  "ColorBottle",
                                                 "ColorSpoon", "ColorBottleRainBow", "Dragger", "SlimeResult",
                                                 "Restart"};
  return names;
}

StepScreenshots::StepScreenshots() = default;

StepScreenshots::~StepScreenshots() {
  // The observer captures this, so it must not outlive the recorder.
  if (started_) Engine::SceneObject::activationObserver = nullptr;
}

Engine::Status StepScreenshots::Start(const std::string& dir) {
  if (Engine::Status made = Engine::Files::CreateWritableDirectory(dir); !made) return made;
  dir_ = dir;
  started_ = true;
  // The name is copied, so the object need not exist when its picture is taken. Each activation
  // queues its own entry.
  Engine::SceneObject::activationObserver = [this](Engine::SceneObject* o) {
    const auto& names = StepObjects();
    if (std::find(names.begin(), names.end(), o->name) != names.end())
      due_.push_back({o->name, Engine::Time::timeAsDouble + kDelay});
  };
  return {};
}

Engine::Status StepScreenshots::Take(const std::string& name) {
  // The canvas is reused between pictures until the Screen size changes.
  if (!canvas_ || canvas_->width() != Engine::Screen::width || canvas_->height() != Engine::Screen::height) {
    canvas_.reset();
    auto made = Render::SoftwareCanvas::Create(Engine::Screen::width, Engine::Screen::height);
    if (!made) return made.error();
    canvas_ = std::move(*made);
  }
  Engine::DrawList list;
  list.Build();
  canvas_->Draw(list);
  char number[16];
  // Numbers come from the files already written, so a failed save uses none up.
  std::snprintf(number, sizeof number, "%03d-", static_cast<int>(written_.size()) + 1);
  std::string path = (std::filesystem::path(dir_) / (number + FileSafe(name) + ".png")).string();
  if (Engine::Status saved = canvas_->SavePng(path); !saved) return saved;
  written_.push_back(path);
  return {};
}

void StepScreenshots::OnPresent() {
  if (!started_ || due_.empty() || failed_) return;
  // Within half a frame counts as due: frames rarely land on the exact time.
  double now = Engine::Time::timeAsDouble + Engine::Time::deltaTime * 0.5;
  for (size_t i = 0; i < due_.size();) {
    // An object activated at 2.0 is due at 2.5; with frames of 0.1 it is taken once timeAsDouble
    // reaches about 2.45.
    if (due_[i].time > now) {
      ++i;
      continue;
    }
    if (Engine::Status taken = Take(due_[i].name); !taken) {
      Engine::Log::Error(taken.error().message + " (no more screenshots)");
      failed_ = true;
      failure_ = taken.error().message;
      return;
    }
    // The next entry moves into slot i, so i stays put.
    due_.erase(due_.begin() + static_cast<long>(i));
  }
}

Engine::Status StepScreenshots::Finish() {
  if (!started_) return {};
  // Detached first, so no later activation can add to the queue.
  Engine::SceneObject::activationObserver = nullptr;
  started_ = false;
  if (failed_) return Engine::Error{dir_ + ": screenshots were not all written: " + failure_};
  // Entries still waiting out their delay are drawn now, ahead of the closing picture.
  for (const Due& d : due_)
    if (Engine::Status taken = Take(d.name); !taken) return taken;
  due_.clear();
  return Take("End");
}

}  // namespace Backends
