#pragma once
// All of the program's sound on or off: one switch that every mixer obeys
// and every control shares (the window's M key, the scene's sound button).
//
//   Sound::Mute::Set(true);            // silent from this frame on
//   Sound::Mute::Set(true, 0.12);      // silent once 0.12 s more have played
//   Sound::Mute::Toggle();
//   if (Sound::Mute::muted()) ...
//
// The game itself is not told: its sources go on playing in game time, and
// a mixer that is muted hands on silence instead of their samples. The
// optional tail lets a sound that has just started (the button's own click)
// be heard before the silence. Main thread only.

namespace Sound {

class Mute {
public:
  static bool muted() { return muted_; }
  static void Set(bool muted, double tailSeconds = 0);
  static void Toggle() { Set(!muted_); }

  // Mixer side, once a frame of `dt` seconds: true when the frame is heard.
  static bool Heard(double dt);

private:
  static inline bool muted_ = false;
  static inline double tail_ = 0;  // seconds still heard after muting
};

}  // namespace Sound
