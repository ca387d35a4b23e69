/*
 * Plays the game through pointer and touch input, as a state machine that advances one frame per
 * Tick. Look searches the scene for the next thing to act on and starts the phase that deals with
 * it; the other phases spread a gesture over several frames and lead back to Look until the last
 * game is finished. Begin zeroes frame_ and Tick raises it before the switch, so a phase sees its
 * first frame as 1. Phases change only the state held in g_, which Feed then hands on.
 */
#include "app/Autoplay.h"

#include <cmath>

#include "platform/engine/Collider2D.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace App {
namespace {
// The one-finger tools in the order they are looked for, where each is
// brought to over the bowl (world offset from it), and whether it stirs
// there (the spoons) or is let go (the pouring containers).
struct Tool {
  const char* name;
  Engine::Vector3 onBowl;
  bool stirs;
};
constexpr Tool kTools[] = {{"Water", {0.7f, 1.6f, 0}, false},
                           {"Borax", {-0.6f, 1.6f, 0}, false},
                           {"ColorBottle", {-0.6f, 1.6f, 0}, false},
                           {"ColorBottleRainBow", {-0.6f, 1.6f, 0}, false},
                           {"Spoon", {0, 1.3f, 0}, true},
                           {"ColorSpoon", {0, 1.3f, 0}, true}};
constexpr int kDragFrames = 32;   // about half a second
constexpr int kLookPause = 20;    // a child looks before reaching

// Slow at both ends and quickest in the middle: 0.25 gives about 0.16 and 0.5 gives 0.5. Ease(1)
// is exactly 1, so a drag ends on its target.
float Ease(float t) { return t * t * (3 - 2 * t); }
}  // namespace

Engine::SceneObject* Autoplay::Shown(const char* name) const {
  Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(name);
  return (o && o->activeInHierarchy()) ? o.Get() : nullptr;
}

Engine::SceneObject* Autoplay::ActiveBowl() const {
  if (auto* b = Shown("Brass")) return b;
  return Shown("Cup");
}

bool Autoplay::Touchable(Engine::SceneObject* o) const {
  auto* c = o ? o->GetComponent<Engine::Collider2D>() : nullptr;
  return c && c->enabled();
}

void Autoplay::Reach(Engine::SceneObject* o) {
  if (lastReached_ && lastReached_.Get() == o) return;  // alive: a new scene may reuse an address
  lastReached_ = Engine::Ref<Engine::SceneObject>(o);
  steps_.push_back(o->name);
}

void Autoplay::Tick() {
  ++frame_;
  switch (phase_) {
    case Phase::Look: {
      if (done_) break;
      // The order of these searches is the priority: whatever is found first wins the frame, and
      // tools are looked for only when there is no advertisement, restart button or dragger.
      if (auto* ad = Shown("TestAdvertisement")) {
        // An advertisement covers the game: tap it away, as a child would.
        from_ = Gestures::ToScreen(ad->transform()->position());
        waitFrames_ = 90;
        Begin(Phase::CloseAd);
        break;
      }
      if (auto* restart = Shown("Restart")) {
        Reach(restart);
        waitFrames_ = 60;
        Begin(Phase::Restart);
        break;
      }
      if (auto* dragger = Shown("Dragger")) {
        waitFrames_ = kLookPause;
        tool_ = Engine::Ref<Engine::SceneObject>(dragger);
        Reach(dragger);
        Begin(Phase::Stretch);
        break;
      }
      Engine::SceneObject* bowl = ActiveBowl();
      if (!bowl) break;
      for (const Tool& tool : kTools)
        if (auto* o = Shown(tool.name); o && Touchable(o)) {
          tool_ = Engine::Ref<Engine::SceneObject>(o);
          Reach(o);
          stirs_ = tool.stirs;
          from_ = Gestures::ToScreen(o->transform()->position());
          // Both ends of the drag are fixed here in screen pixels; the later phases don't follow a
          // tool or bowl that moves.
          to_ = Gestures::ToScreen(bowl->transform()->position() + tool.onBowl);
          waitFrames_ = kLookPause;
          Begin(Phase::Pause);
          return;
        }
      break;
    }
    case Phase::Pause:
      // tool_ is kept as a Ref and tested again on later frames, because the object can be hidden
      // or destroyed between two ticks.
      if (!tool_ || !tool_->activeInHierarchy()) {
        Begin(Phase::Look);
      } else if (frame_ >= waitFrames_) {
        g_.Press(from_);
        Begin(Phase::Drag);
      }
      break;
    case Phase::Drag: {
      float t = std::min(1.0f, static_cast<float>(frame_) / kDragFrames);
      g_.MoveTo(from_ + (to_ - from_) * Ease(t));
      // A spoon that is gone by the end of the drag goes to Hold, which lets the pointer go.
      if (t >= 1) Begin(tool_ && stirs_ ? Phase::Stir : Phase::Hold);
      break;
    }
    case Phase::Hold:
      // The pointer stays pressed on the target for three more frames, and the release is fed on
      // the fourth.
      if (frame_ >= 4) {
        g_.Release();
        waitFrames_ = 0;
        Begin(Phase::Look);
      }
      break;
    case Phase::Stir: {
      // Circles over the bowl until the spoon is taken away.
      float a = frame_ * 0.16f;
      // The radius grows from 0 to 70 pixels over 20 frames, so the pointer spirals out from to_
      // without a jump: at frame 10 it is 35 across and 0.45 of that, about 16, up and down. At
      // 0.16 radians a frame, a turn takes about 39 frames.
      float r = 70 * std::min(1.0f, frame_ / 20.0f);
      g_.MoveTo({to_.x + r * std::cos(a), to_.y + 0.45f * r * std::sin(a)});
      // The 1800-frame limit ends the stirring even when the spoon stays.
      if (!tool_ || !tool_->activeInHierarchy() || frame_ > 60 * 30) {
        g_.Release();
        Begin(Phase::Look);
      }
      break;
    }
    case Phase::Stretch: {
      // One exit serves both ways of stretching: fingers and pointer are both let go, so nothing
      // stays pressed when Look takes over.
      if (!tool_ || !tool_->activeInHierarchy()) {
        g_.LiftFingers();
        if (g_.held()) g_.Release();
        Begin(Phase::Look);
        break;
      }
      if (frame_ < waitFrames_) break;
      // Two fingers on the slime, pulled apart and pushed together in turn
      // (or the mouse on its right half, from side to side).
      int f = frame_ - waitFrames_;
      float cycle = 48;
      float u = std::fmod(static_cast<float>(f), cycle) / cycle;
      // A triangle wave between 40 and 160 pixels: frame 0 of the cycle gives 40, frame 12 gives
      // 100, frame 24 gives 160, then it falls back.
      float spread = 40 + 120 * (u < 0.5f ? u * 2 : 2 - u * 2);
      Engine::Vector2 c = Gestures::ToScreen(tool_->transform()->position());
      if (stretching_ == Stretching::Mouse) {
        if (f == 0) g_.Press({c.x + spread, c.y});
        else if (f > 60 * 30) g_.Release();
        else g_.MoveTo({c.x + spread, c.y});
      } else {
        g_.SetFingers({{0, {c.x - spread, c.y}}, {1, {c.x + spread, c.y}}});
        if (f > 60 * 30) g_.LiftFingers();
      }
      break;
    }
    case Phase::CloseAd:
      // frame_ rises by one per tick, so each equality holds once: the press goes out at frame 90
      // and the release at frame 93.
      if (frame_ == waitFrames_) g_.Press(from_);
      if (frame_ == waitFrames_ + 3) {
        g_.Release();
        Begin(Phase::Look);
      }
      break;
    case Phase::Restart:
      if (frame_ == waitFrames_) {
        // Looked up again because a second's worth of frames has passed since Look saw it.
        auto* r = Shown("Restart");
        if (r) g_.Press(Gestures::ToScreen(r->transform()->position()));
      } else if (frame_ == waitFrames_ + 3) {
        g_.Release();
        ++finished_;
        Begin(Phase::AfterRestart);
      }
      break;
    case Phase::AfterRestart:
      if (finished_ >= games_) {
        if (frame_ >= 2) done_ = true;
      } else if (frame_ >= 2) {
        Begin(Phase::Look);
      }
      break;
  }
  g_.Feed();
}

}  // namespace App
