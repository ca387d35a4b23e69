#pragma once
// The fingers on a touch screen between two frames, as the window and the
// page hand them to the engine. A finger is down until the game has seen it
// where it was lifted: one lifted before the game ever saw it, or after
// moving since the game last saw it, is reported down at its last point for
// one more frame and lifted the next, so a quick tap or flick is never lost.
//
//   Fingers fingers(0);                        // the engine's ids count from 0
//   fingers.Land(systemId, x, y);              // from the system's events
//   fingers.Move(systemId, x, y);
//   fingers.Lift(systemId);                    // where its last move left it
//   fingers.Cancel(systemId);                  // the system took it away
//   auto down = fingers.Take(toScreen);        // once a frame
//
// A cancelled finger (a palm, a notification pulled down) is no drop: it is
// brought back to where the game saw it land and lifted there, so a tool it held goes
// home instead of being let go where it was.
//
// Positions are the backend's own (window points, CSS pixels); `toScreen`
// turns one into the engine's screen point.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace Backends {

class Fingers {
public:
  explicit Fingers(int firstId) : nextId_(firstId) {}

  // A finger came down; one that is down already is only moved.
  void Land(long long systemId, double x, double y) {
    if (Finger* f = Find(systemId)) {
      f->x = x;
      f->y = y;
    } else {
      fingers_.push_back({systemId, nextId_++, x, y});
    }
  }
  void Move(long long systemId, double x, double y) {
    if (Finger* f = Find(systemId)) {
      f->x = x;
      f->y = y;
    }
  }
  void Lift(long long systemId) {
    if (Finger* f = Find(systemId)) f->lifted = true;
  }
  void Cancel(long long systemId) {
    if (Finger* f = Find(systemId)) Cancel(*f);
  }
  void CancelAll() {
    for (Finger& f : fingers_)
      if (!f.lifted) Cancel(f);
  }

  // The fingers down this frame, (engine id, screen point); those the game
  // has seen where they were lifted are gone first.
  template <typename ToScreen>
  std::vector<std::pair<int, Engine::Vector2>> Take(ToScreen toScreen) {
    std::erase_if(fingers_, [](const Finger& f) {
      return f.forgotten || (f.lifted && f.fed && f.x == f.fedX && f.y == f.fedY);
    });
    std::vector<std::pair<int, Engine::Vector2>> down;
    for (Finger& f : fingers_) {
      down.push_back({f.id, toScreen(f.x, f.y)});
      if (!f.fed) {
        f.landX = f.x;
        f.landY = f.y;
      }
      f.fed = true;
      f.fedX = f.x;
      f.fedY = f.y;
    }
    return down;
  }

private:
  struct Finger {
    long long systemId;
    int id;
    double x, y;
    bool lifted = false;
    bool forgotten = false;       // cancelled before the game saw it
    bool fed = false;             // the game has seen it down
    double fedX = 0, fedY = 0;    // where the game saw it last
    double landX = 0, landY = 0;  // where the game saw it first
  };

  // Back where the game saw it land, then lifted; one the game never saw is forgotten.
  static void Cancel(Finger& f) {
    f.x = f.landX;
    f.y = f.landY;
    f.lifted = true;
    f.forgotten = !f.fed;
  }

  Finger* Find(long long systemId) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.systemId == systemId && !f.lifted; });
    return it == fingers_.end() ? nullptr : &*it;
  }

  std::vector<Finger> fingers_;
  int nextId_;
};

}  // namespace Backends
