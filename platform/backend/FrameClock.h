#pragma once
// The frame clock of the windowed backends (the desktop window and the web
// page): every backend whose frames last as long as real time takes turns
// feeds it the time at the start of each frame, and gets the frame duration
// the engine steps by. Only the reading of the time is the backend's own
// (SDL's counter, the browser's clock); the rules are here, once:
//
//   - the first frame, and the first frame after Restart(), lasts
//     `firstFrame` seconds (there is no previous frame to measure from);
//   - every later frame lasts the time since the previous one, at least
//     kShortestFrame and at most kLongestFrame: a stall (a dragged window, a
//     hidden page, a debugger) never becomes one long game step.
//
//   Backends::FrameClock clock;
//   float dt = clock.Tick(nowSeconds, 1.0 / 60);   // at the start of each frame
//   clock.Restart();                               // after a pause: next frame is a first one
//
// A backend that paces its frames waits until Due(period) before it ticks.
// The headless backend has no clock: its frames have a fixed duration.

#include <algorithm>

namespace Backends {

class FrameClock {
public:
  static constexpr double kShortestFrame = 0.001;
  static constexpr double kLongestFrame = 0.1;

  // The duration of the frame starting at `now` (seconds on any steady clock).
  float Tick(double now, double firstFrame) {
    double dt = started_ ? std::clamp(now - last_, kShortestFrame, kLongestFrame) : firstFrame;
    started_ = true;
    last_ = now;
    return static_cast<float>(dt);
  }
  // The next frame is a first frame again.
  void Restart() { started_ = false; }
  // When the next frame should start for frames `period` seconds apart;
  // `now` before the first frame.
  double Due(double now, double period) const { return started_ ? last_ + period : now; }
  bool started() const { return started_; }

private:
  bool started_ = false;
  double last_ = 0;
};

}  // namespace Backends
