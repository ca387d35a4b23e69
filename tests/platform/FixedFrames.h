#pragma once
// The desktop window stepped in frames of a fixed length of game time, in
// place of its own pacing, for tests that drive the window through SDL
// events and must know how much game time each frame takes:
//
//   FixedFrames backend(*window, 1.0f / 60);
//   ASSERT_TRUE(Succeeds(Engine::Runtime::Frame(&backend)));
//
// Input, presenting and quit requests are the window's own.

#include "platform/backend/desktop/DesktopBackend.h"

class FixedFrames : public Engine::Backend {
public:
  FixedFrames(Backends::DesktopBackend& window, float seconds) : window_(window), seconds_(seconds) {}
  float FrameDuration() override { return seconds_; }
  void PollInput() override { window_.PollInput(); }
  void Present() override { window_.Present(); }
  bool QuitRequested() override { return window_.QuitRequested(); }

private:
  Backends::DesktopBackend& window_;
  float seconds_;
};
