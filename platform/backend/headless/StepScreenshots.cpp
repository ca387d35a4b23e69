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
#include "platform/render/SoftwareCanvas.h"

namespace Backends {
namespace {
// Object names go into file names: keep them to safe characters.
std::string FileSafe(const std::string& name) {
  std::string out;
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
  if (started_) Engine::SceneObject::activationObserver = nullptr;
}

bool StepScreenshots::Start(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = dir + ": cannot make the screenshot folder";
    return false;
  }
  dir_ = dir;
  started_ = true;
  Engine::SceneObject::activationObserver = [this](Engine::SceneObject* o) {
    const auto& names = StepObjects();
    if (std::find(names.begin(), names.end(), o->name) != names.end())
      due_.push_back({o->name, Engine::Time::timeAsDouble + kDelay});
  };
  return true;
}

bool StepScreenshots::Take(const std::string& name, std::string& error) {
  if (!canvas_ || canvas_->width() != Engine::Screen::width || canvas_->height() != Engine::Screen::height) {
    canvas_ = Render::SoftwareCanvas::Create(Engine::Screen::width, Engine::Screen::height, error);
    if (!canvas_) return false;
  }
  Engine::DrawList list;
  list.Build();
  canvas_->Draw(list);
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", static_cast<int>(written_.size()) + 1);
  std::string path = (std::filesystem::path(dir_) / (number + FileSafe(name) + ".png")).string();
  if (!canvas_->SavePng(path, error)) return false;
  written_.push_back(path);
  return true;
}

void StepScreenshots::OnPresent() {
  if (!started_ || due_.empty() || failed_) return;
  // Within half a frame counts as due: frames rarely land on the exact time.
  double now = Engine::Time::timeAsDouble + Engine::Time::deltaTime * 0.5;
  for (size_t i = 0; i < due_.size();) {
    if (due_[i].time > now) {
      ++i;
      continue;
    }
    std::string error;
    if (!Take(due_[i].name, error)) {
      Engine::Log::Error(error + " (no more screenshots)");
      failed_ = true;
      return;
    }
    due_.erase(due_.begin() + static_cast<long>(i));
  }
}

bool StepScreenshots::Finish(std::string& error) {
  if (!started_) return true;
  Engine::SceneObject::activationObserver = nullptr;
  started_ = false;
  if (failed_) {
    error = dir_ + ": screenshots were not all written";
    return false;
  }
  for (const Due& d : due_)
    if (!Take(d.name, error)) return false;
  due_.clear();
  return Take("End", error);
}

}  // namespace Backends
