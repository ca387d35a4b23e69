#pragma once
// The desktop backend: an SDL2 window in portrait 9:16 (540x960 points at
// first), resizable with black bars, drawn at the drawable's size (sharp on
// high-density screens), with the mouse as the pointer, real multi-touch
// where SDL reports fingers, and SDL audio.
//
//   Engine::Result<std::unique_ptr<DesktopBackend>> backend = Backends::DesktopBackend::Create();
//   if (!backend) ...;                                         // no window: the error says why
//   while (!(*backend)->QuitRequested()) (void)Runtime::Frame(backend->get());
//
// Keys and buttons:
//   mouse (left button)   the pointer; a drag that begins on the slime (on no tool)
//                         and moves sideways stretches it: the mouse becomes two
//                         fingers, itself and its mirror image about the vertical
//                         centre line of the game (PointerFeed.h)
//   S or right button     held: the same two fingers at once, wherever the mouse is
//   M                     mute / unmute all sound (Sound::Mute, shared with the
//                         scene's sound button; the game's sources play on)
// Losing the focus or being minimised mid-drag cancels what is held: a tool
// goes home as after a miss. Closing the window raises Application::NotifyQuit and ends the loop;
// minimising raises NotifyPause(true), restoring NotifyPause(false). Frames
// are paced at Application::targetFrameRate (60 when unset), their durations
// measured by the windowed backends' FrameClock.
//
// SDL2 itself is loaded by Create() (SdlLibrary.h). Where SDL has a GPU the
// SDL renderer draws the sprites; where it has none (its software renderer,
// or OpenGL on the processor, as under a virtual X server), the engine's
// software renderer draws each frame and SDL only shows it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Mute.h"
#include "platform/backend/FrameClock.h"
#include "platform/backend/Fingers.h"
#include "platform/backend/PointerFeed.h"
#include "platform/backend/desktop/SdlAudioOutput.h"
#include "platform/backend/desktop/SdlLibrary.h"
#include "platform/backend/desktop/SdlRenderer.h"
#include "platform/backend/desktop/WindowRenderer.h"
#include "platform/backend/desktop/WindowLayout.h"
#include "platform/engine/Backend.h"
#include "platform/engine/DrawList.h"

namespace Backends {

class DesktopBackend : public Engine::Backend {
public:
  static Engine::Result<std::unique_ptr<DesktopBackend>> Create();
  ~DesktopBackend() override;

  float FrameDuration() override;
  void PollInput() override;
  void Present() override;
  bool QuitRequested() override { return quit_; }

  // Writes the next presented frame to a PNG file (the window's pixels).
  void RequestScreenshot(const std::string& path) { screenshotPath_ = path; }
  // What the last requested screenshot reported ("" when it was written).
  const std::string& screenshotError() const { return screenshotError_; }
  bool muted() const { return Sound::Mute::muted(); }
  // For a process about to end (the program, once its game is over): the
  // backend's destruction then stops the sound, and leaves the window, the
  // sound device and SDL to the process's end instead of waiting for them to
  // close. Without it, everything is closed and SDL
  // left as it was found (tests, tools that go on).
  void LeaveToProcessEnd() { leaveToProcessEnd_ = true; }
  // For a process that goes on after all (a test program that ran the
  // program, before its display goes): closes the sound device and SDL if a
  // backend left them to the process's end. A process reset does it too.
  static void CloseWhatWasLeft();
  // With player input off, the mouse, the keys S and the right button and
  // the fingers no longer reach the game (autoplay or an input script drives
  // it); M, closing and minimising still work.
  void SetPlayerInput(bool on) { playerInput_ = on; }
  const WindowLayout& layout() const { return layout_; }
  // True when the frames are drawn by the engine's software renderer (no GPU).
  bool softwareDrawn() const { return software_; }
  SDL_Window* window() const { return window_; }

private:
  DesktopBackend() = default;
  // What draws in the window: the SDL renderer where there is a GPU, the
  // engine's own software renderer into the window's framebuffer where there
  // is none.
  Engine::Status OpenRenderer();
  void UpdateLayout();
  // One event from SDL's queue, handed to the handler of its kind.
  void HandleEvent(const SDL_Event& e);
  void OnQuit();
  void OnWindowEvent(const SDL_WindowEvent& w);
  void OnKey(const SDL_KeyboardEvent& k);
  void OnMouseButton(const SDL_MouseButtonEvent& b);
  void OnFinger(const SDL_TouchFingerEvent& f);
  void FeedInput();
  void UpdateTitle();
  bool titleMuted_ = false;  // what the title shows

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;  // null when drawn in software
  std::unique_ptr<Render::WindowRenderer> renderer_;
  bool software_ = false;
  Engine::DrawList list_;
  WindowLayout layout_;
  SdlAudioOutput audio_;
  Sound::Mixer mixer_{SdlAudioOutput::kRate};
  std::vector<float> chunk_;

  bool quit_ = false;
  bool leaveToProcessEnd_ = false;
  bool minimised_ = false;
  bool playerInput_ = true;
  FrameClock clock_;

  // Pointer state gathered from this frame's events.
  float mouseX_ = 0, mouseY_ = 0;
  PointerFeed pointer_;
  bool emulateKey_ = false, emulateButton_ = false;
  Fingers fingers_{2};  // in window points; 0 and 1 are the mouse's (PointerFeed)

  std::string screenshotPath_, screenshotError_;
};

}  // namespace Backends
