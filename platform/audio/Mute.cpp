/*
 * Holds the mute switch and counts its audible tail down, frame by frame.
 */
#include "platform/audio/Mute.h"

#include "platform/base/ProcessStatics.h"

namespace Sound {
namespace {
[[maybe_unused]] const bool forgettable = Engine::ProcessStatics::OnReset([] { Mute::Set(false); });
}  // namespace

void Mute::Set(bool muted, double tailSeconds) {
  muted_ = muted;
  tail_ = muted && tailSeconds > 0 ? tailSeconds : 0;
}

bool Mute::Heard(double dt) {
  if (!muted_) return true;
  if (tail_ <= 0) return false;
  // The frame that uses up the tail is heard whole: 0.12 at 0.05 a frame gives three.
  tail_ -= dt;
  return true;
}

}  // namespace Sound
