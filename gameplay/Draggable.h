#pragma once
// The base of every tool the player moves with one finger. A press on the
// tool's 2D collider starts a drag; while held, the tool follows the pointer
// in the plane z = 0 on every frame tick, through ValidateInput, which may
// bound the position or refuse it (all components negative infinity: the
// tool stays put and OnPause runs). The release goes to OnDrop.
//
// A tool whose isDrop is set (accepted by its target) ignores the pointer.
// A held tool stays whole inside the picture: where the pointer goes past
// an edge (into the window's or the page's bars), the tool stops at it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"

class Draggable : public Engine::Component {
public:
  static void Reflect(Engine::TypeBuilder<Draggable>& t);

  int tutorialId = 0;
  Engine::Vector3 originPosition;
  bool isDrop = false;
  bool isDrag = false;

protected:
  Draggable() = default;

  void Update() override;
  virtual void OnPause() {}
  virtual Engine::Vector3 ValidateInput(Engine::Vector3 pos) { return pos; }
  virtual void OnBeginDrag();
  virtual void OnDrop();

  // One frame of a flight from `start` to the pose of `target` at `speed`
  // flights a second: t advances by the frame, and the tool is put that far
  // along the way and turned that far from upright toward the target's
  // rotation. Returns the new t; at 1 or more the tool has arrived.
  float FlightStep(Engine::Vector3 start, const Engine::Transform& target, float speed, float t);

private:
  void OnPointerDown() final;
  void OnPointerUp() final;
  // `v` moved in so that the tool's pictures stay inside the camera's view.
  Engine::Vector3 InsidePicture(Engine::Vector3 v) const;

  Engine::Vector2 halfSize_{};  // half the extent of the tool's pictures, taken at pick-up
};
