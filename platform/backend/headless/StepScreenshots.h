#pragma once
// Headless screenshots of the game's steps: a PNG about half a second (game
// time) after an object that starts a step becomes active, named
// "NNN-ObjectName.png" in the order written (001 first), and one more of
// the last frame, "NNN-End.png", when the run finishes.
//
//   StepScreenshots shots;
//   if (Engine::Status s = shots.Start("shots"); !s) ...  // creates the folder
//   shots.OnPresent();                                    // each frame, after the GUI hooks
//   Engine::Status done = shots.Finish();                 // due shots now, then the last frame
//
// The step objects are Water, Borax, Spoon, Brass, ColorBottle, ColorSpoon,
// ColorBottleRainBow, Dragger and SlimeResult, and Restart at the end of a
// game. Pictures are drawn by the software renderer at the Screen size.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace Render {
class SoftwareCanvas;
}

namespace Backends {

class StepScreenshots {
public:
  static constexpr double kDelay = 0.5;
  static const std::vector<std::string>& StepObjects();

  StepScreenshots();
  ~StepScreenshots();

  Engine::Status Start(const std::string& dir);
  void OnPresent();
  Engine::Status Finish();

  const std::vector<std::string>& written() const { return written_; }

private:
  Engine::Status Take(const std::string& name);
  struct Due {
    std::string name;
    double time;
  };
  std::string dir_;
  std::vector<Due> due_;
  std::vector<std::string> written_;
  std::unique_ptr<Render::SoftwareCanvas> canvas_;
  bool started_ = false, failed_ = false;
  std::string failure_;  // why the first screenshot that failed did
};

}  // namespace Backends
