#pragma once
// A player that plays whole games through pointer and touch input only, as
// a child would: it looks for the tool that has appeared, drags it onto the
// bowl, stirs in circles, stretches the slime with two fingers, and presses
// the restart button, and taps away an advertisement that covers the
// screen. It reads only what is on screen (which objects are
// shown, where, and whether they can be touched); it never calls game code.
//
//   Autoplay player(4);                       // games to play
//   Runtime::inputHook = [&] { player.Tick(); };
//   ... until player.Done()
//   player.steps();                           // what it reached: "Water", "Borax", ... "Restart"
//
// With Stretching::Mouse it stretches the slime as a mouse alone does: a
// drag that begins on the slime and goes from side to side, which the
// window and the page turn into two fingers (platform/backend/PointerFeed.h);
// fed straight to Input, that drag stretches nothing.

#include <string>
#include <vector>

#include "app/Gestures.h"
#include "platform/engine/Object.h"

namespace Engine {
class SceneObject;
}

namespace App {

class Autoplay {
public:
  enum class Stretching { TwoFingers, Mouse };
  explicit Autoplay(int games, Stretching stretching = Stretching::TwoFingers)
      : games_(games), stretching_(stretching) {}
  void Tick();
  bool Done() const { return done_; }
  int gamesFinished() const { return finished_; }
  // The tools it took up, the stretcher and the restart button, in the
  // order it reached them over all its games (a tool taken up again after a
  // missed drop counts once).
  const std::vector<std::string>& steps() const { return steps_; }

private:
  enum class Phase { Look, Pause, Drag, Hold, Stir, Stretch, Restart, AfterRestart, CloseAd };

  Engine::SceneObject* Shown(const char* name) const;
  Engine::SceneObject* ActiveBowl() const;
  bool Touchable(Engine::SceneObject* o) const;
  void Reach(Engine::SceneObject* o);
  void Begin(Phase p) {
    phase_ = p;
    frame_ = 0;
  }

  int games_;
  Stretching stretching_;
  int finished_ = 0;
  bool done_ = false;
  Phase phase_ = Phase::Look;
  int frame_ = 0;
  int waitFrames_ = 0;
  Engine::Ref<Engine::SceneObject> tool_;
  bool stirs_ = false;  // tool_ is a spoon
  Engine::Vector2 from_{}, to_{};
  Gestures g_;
  std::vector<std::string> steps_;
  Engine::Ref<Engine::SceneObject> lastReached_;
};

}  // namespace App
