#include "platform/backend/desktop/DesktopBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/backend/Portrait.h"
#include "platform/backend/desktop/GpuProbe.h"
#include "platform/backend/desktop/SoftwareWindowRenderer.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Png.h"

namespace Backends {
namespace {

constexpr int kWindowW = 540, kWindowH = 960;

// True for SDL's software renderer and for OpenGL drawn on the processor
// (Mesa's llvmpipe, softpipe and swrast, as on a virtual X server).
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (Sdl::api.GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(Sdl::api.GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

Engine::Result<std::unique_ptr<DesktopBackend>> DesktopBackend::Create() {
  if (Engine::Status loaded = Sdl::Open(); !loaded) return Engine::Error{"cannot open a window: " + loaded.error().message};
  // Fingers and the mouse are read separately; neither imitates the other.
  Sdl::api.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Sdl::api.SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (Sdl::api.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Engine::Error{std::string("cannot open a window: ") + Sdl::api.GetError()};
  std::unique_ptr<DesktopBackend> b(new DesktopBackend());

  // 540x960 points, smaller where the screen is not that tall.
  int w = kWindowW, h = kWindowH;
  SDL_Rect usable;
  if (Sdl::api.GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h * 9 / 10 < h) {
    h = std::max(320, usable.h * 9 / 10);
    w = h * Portrait::kAspectW / Portrait::kAspectH;
  }
  b->window_ = Sdl::api.CreateWindow("slime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!b->window_) return Engine::Error{std::string("cannot open a window: ") + Sdl::api.GetError()};
  Sdl::api.SetWindowMinimumSize(b->window_, 90, 160);
  if (Engine::Status drawn = b->OpenRenderer(); !drawn) return drawn.error();
  if (Engine::Status sound = b->audio_.Open(); !sound) Engine::Log::Warning(sound.error().message);
  b->UpdateLayout();
  return b;
}

Engine::Status DesktopBackend::OpenRenderer() {
  const char* driver = Sdl::api.GetCurrentVideoDriver();
  // Where there plainly is no GPU, no renderer is made only to be dropped.
  if (GpuProbe::Look(driver) == GpuProbe::Maybe) {
    sdl_ = Sdl::api.CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (sdl_ && DrawsOnTheProcessor(sdl_)) {
      Sdl::api.DestroyRenderer(sdl_);
      sdl_ = nullptr;
    }
  }
  if (sdl_) {
    renderer_ = std::make_unique<Render::SdlRenderer>(sdl_);
    return {};
  }
  // SDL would show the window's framebuffer through an OpenGL texture where
  // it can, drawn on the processor here too: on X11 the window's own
  // framebuffer (memory shared with the server) costs only the drawing.
  // Other video drivers may have no framebuffer of their own (SDL decides
  // once, for good), so they keep SDL's choice.
  if (driver && std::strcmp(driver, "x11") == 0) Sdl::api.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto software = std::make_unique<Render::SoftwareWindowRenderer>(window_);
  if (Engine::Status ready = software->Ready(); !ready) return ready;
  renderer_ = std::move(software);
  software_ = true;
  return {};
}

namespace {

// SDL's subsystems, as a backend's destruction leaves them when it is not
// left to the process's end.
void QuitSdl() {
  Sdl::api.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO);
  if (Sdl::api.WasInit(SDL_INIT_EVERYTHING) == 0) Sdl::api.Quit();  // the last user: SDL's own helpers go too
}

// The backends that left SDL to the process's end, each with its hold on
// SDL's subsystems (CloseWhatWasLeft).
int leftToProcessEnd = 0;

}  // namespace

DesktopBackend::~DesktopBackend() {
  renderer_.reset();
  if (sdl_) Sdl::api.DestroyRenderer(sdl_);
  if (leaveToProcessEnd_) {
    // The sound stops now; the window (destroying it waits on the X server)
    // and the sound device go with the process, or with SDL's video when
    // CloseWhatWasLeft quits it.
    audio_.LeaveToProcessEnd();
    ++leftToProcessEnd;
    static const bool forgettable = Engine::ProcessStatics::OnReset(&DesktopBackend::CloseWhatWasLeft);
    (void)forgettable;
    return;
  }
  // The window goes first, at once; the sound device's thread is joined after.
  if (window_) Sdl::api.DestroyWindow(window_);
  audio_.Close();
  QuitSdl();
}

void DesktopBackend::CloseWhatWasLeft() {
  for (; leftToProcessEnd > 0; --leftToProcessEnd) QuitSdl();  // the sound device goes too
}

float DesktopBackend::FrameDuration() {
  int rate = Engine::Application::targetFrameRate > 0 ? Engine::Application::targetFrameRate : 60;
  double period = 1.0 / rate;
  double due = clock_.Due(Now(), period);
  // One sleep to the due time, to the microsecond: waking up early and then
  // polling the clock would spend processor time on every frame.
  for (double left = due - Now(); left > 0; left = due - Now())
    std::this_thread::sleep_for(std::chrono::duration<double>(left));
  return clock_.Tick(Now(), period);
}

void DesktopBackend::UpdateLayout() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  Sdl::api.GetWindowSize(window_, &ww, &wh);
  if (!renderer_->OutputSize(dw, dh)) {
    dw = ww;
    dh = wh;
  }
  if (ww <= 0 || wh <= 0) return;  // minimised on some systems: keep the last layout
  layout_ = WindowLayout::Fit(ww, wh, dw, dh);
  Engine::Screen::width = layout_.gameWidth;
  Engine::Screen::height = layout_.gameHeight;
}

void DesktopBackend::UpdateTitle() {
  titleMuted_ = Sound::Mute::muted();
  Sdl::api.SetWindowTitle(window_, titleMuted_ ? "slime (muted)" : "slime");
}

void DesktopBackend::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      OnQuit();
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(e.key);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouseX_ = static_cast<float>(e.motion.x);
      mouseY_ = static_cast<float>(e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(e.button);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(e.tfinger);
      break;
    default:
      break;
  }
}

void DesktopBackend::OnQuit() {
  if (quit_) return;
  quit_ = true;
  Engine::Application::NotifyQuit();
  Engine::Application::Quit();
}

void DesktopBackend::OnWindowEvent(const SDL_WindowEvent& w) {
  bool shown = w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN ||
               w.event == SDL_WINDOWEVENT_MAXIMIZED;
  if (w.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
    minimised_ = true;
    Engine::Application::NotifyPause(true);
  } else if (shown && minimised_) {
    minimised_ = false;
    Engine::Application::NotifyPause(false);
  } else if (w.event == SDL_WINDOWEVENT_CLOSE) {
    OnQuit();
  }
  // The system took the input away mid-drag (SDL2 has no cancelled touch):
  // what was held ends as a miss, not a drop.
  if (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_MINIMIZED) {
    pointer_.Cancel();
    fingers_.CancelAll();
    emulateKey_ = emulateButton_ = false;
    Sdl::api.CaptureMouse(SDL_FALSE);
  }
}

void DesktopBackend::OnKey(const SDL_KeyboardEvent& k) {
  bool down = k.type == SDL_KEYDOWN;
  if (k.keysym.sym == SDLK_s) {
    emulateKey_ = down;
  } else if (k.keysym.sym == SDLK_m && down && !k.repeat) {
    Sound::Mute::Toggle();
    UpdateTitle();
  }
}

void DesktopBackend::OnMouseButton(const SDL_MouseButtonEvent& b) {
  if (b.which == SDL_TOUCH_MOUSEID) return;
  bool down = b.type == SDL_MOUSEBUTTONDOWN;
  mouseX_ = static_cast<float>(b.x);
  mouseY_ = static_cast<float>(b.y);
  if (b.button == SDL_BUTTON_LEFT) {
    if (down) pointer_.Press();
    else pointer_.Release();
  } else if (b.button == SDL_BUTTON_RIGHT) {
    emulateButton_ = down;
  }
  // Drags that leave the window keep reporting while a button is held.
  Sdl::api.CaptureMouse(pointer_.held() || emulateButton_ ? SDL_TRUE : SDL_FALSE);
}

void DesktopBackend::OnFinger(const SDL_TouchFingerEvent& f) {
  int ww = 0, wh = 0;
  Sdl::api.GetWindowSize(window_, &ww, &wh);
  float x = f.x * static_cast<float>(ww), y = f.y * static_cast<float>(wh);
  if (f.type == SDL_FINGERUP) fingers_.Lift(f.fingerId);  // where its last motion left it
  else fingers_.Land(f.fingerId, x, y);                   // a motion of a finger not seen down lands it
}

void DesktopBackend::PollInput() {
  SDL_Event e;
  while (Sdl::api.PollEvent(&e)) HandleEvent(e);
  UpdateLayout();
  if (playerInput_) FeedInput();
}

void DesktopBackend::FeedInput() {
  pointer_.SetMirror(emulateKey_ || emulateButton_);
  pointer_.Feed(fingers_.Take([&](double x, double y) {
    return layout_.ToScreen(static_cast<float>(x), static_cast<float>(y));
  }),
                layout_.ToScreen(mouseX_, mouseY_));
}

void DesktopBackend::Present() {
  if (!minimised_) {
    list_.Build();
    renderer_->Draw(list_, SDL_Rect{layout_.drawX, layout_.drawY, layout_.drawW, layout_.drawH});
    if (!screenshotPath_.empty()) {
      std::vector<uint8_t> px;
      int w = 0, h = 0;
      screenshotError_.clear();
      if (!renderer_->ReadPixels(px, w, h)) screenshotError_ = screenshotPath_ + ": cannot read the window's pixels";
      else if (Engine::Status s = Render::WritePng(screenshotPath_, w, h, px.data()); !s) screenshotError_ = s.error().message;
      if (!screenshotError_.empty()) Engine::Log::Error(screenshotError_);
      screenshotPath_.clear();
    }
    renderer_->Present();
  }
  mixer_.MixFrame(Engine::Time::deltaTime, chunk_);
  audio_.Queue(chunk_);
  if (titleMuted_ != Sound::Mute::muted()) UpdateTitle();  // the game's sound button
}

}  // namespace Backends
