#include "platform/audio/Mute.h"

namespace Sound {

void Mute::Set(bool muted, double tailSeconds) {
  muted_ = muted;
  tail_ = muted && tailSeconds > 0 ? tailSeconds : 0;
}

bool Mute::Heard(double dt) {
  if (!muted_) return true;
  if (tail_ <= 0) return false;
  tail_ -= dt;
  return true;
}

}  // namespace Sound
