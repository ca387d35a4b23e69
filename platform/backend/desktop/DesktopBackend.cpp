#include "platform/backend/desktop/DesktopBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/Portrait.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Png.h"

namespace Backends {
namespace {

constexpr int kWindowW = 540, kWindowH = 960;
constexpr double kLongestFrame = 0.1;  // a stall never becomes a longer game step

double Seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Create(std::string& error) {
  // Fingers and the mouse are read separately; neither imitates the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<DesktopBackend> b(new DesktopBackend());

  // 540x960 points, smaller where the screen is not that tall.
  int w = kWindowW, h = kWindowH;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h * 9 / 10 < h) {
    h = std::max(320, usable.h * 9 / 10);
    w = h * Portrait::kAspectW / Portrait::kAspectH;
  }
  b->window_ = SDL_CreateWindow("slime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!b->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(b->window_, 90, 160);
  b->sdl_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!b->sdl_) b->sdl_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->sdl_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  b->renderer_ = std::make_unique<Render::SdlRenderer>(b->sdl_);
  std::string audioError;
  if (!b->audio_.Open(audioError)) Engine::Log::Warning(audioError);
  b->UpdateLayout();
  return b;
}

DesktopBackend::~DesktopBackend() {
  audio_.Close();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last user: SDL's own helpers go too
}

float DesktopBackend::FrameDuration() {
  int rate = Engine::Application::targetFrameRate > 0 ? Engine::Application::targetFrameRate : 60;
  double period = 1.0 / rate;
  Uint64 now = SDL_GetPerformanceCounter();
  if (lastFrame_ == 0) {
    lastFrame_ = now;
    return static_cast<float>(period);
  }
  double due = Seconds(lastFrame_) + period;
  // Sleep most of the wait, then give up the processor until the frame is due.
  for (double left = due - Seconds(now); left > 0; left = due - Seconds(now)) {
    if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    else SDL_Delay(0);
    now = SDL_GetPerformanceCounter();
  }
  double dt = Seconds(now) - Seconds(lastFrame_);
  lastFrame_ = now;
  return static_cast<float>(std::clamp(dt, 0.001, kLongestFrame));
}

void DesktopBackend::UpdateLayout() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(sdl_, &dw, &dh) != 0) {
    dw = ww;
    dh = wh;
  }
  if (ww <= 0 || wh <= 0) return;  // minimised on some systems: keep the last layout
  layout_ = WindowLayout::Fit(ww, wh, dw, dh);
  Engine::Screen::width = layout_.gameWidth;
  Engine::Screen::height = layout_.gameHeight;
}

void DesktopBackend::UpdateTitle() { SDL_SetWindowTitle(window_, audio_.muted ? "slime (muted)" : "slime"); }

void DesktopBackend::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (!quit_) {
        quit_ = true;
        Engine::Application::NotifyQuit();
        Engine::Application::Quit();
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        Engine::Application::NotifyPause(true);
      } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                  e.window.event == SDL_WINDOWEVENT_MAXIMIZED) && minimised_) {
        minimised_ = false;
        Engine::Application::NotifyPause(false);
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        SDL_Event q{};
        q.type = SDL_QUIT;
        HandleEvent(q);
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_m) {
        audio_.muted = !audio_.muted;
        UpdateTitle();
      } else if (e.key.keysym.sym == SDLK_s) {
        emulateKey_ = true;
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_s) emulateKey_ = false;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouseX_ = static_cast<float>(e.motion.x);
      mouseY_ = static_cast<float>(e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouseX_ = static_cast<float>(e.button.x);
      mouseY_ = static_cast<float>(e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down) pointer_.Press();
        else pointer_.Release();
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        emulateButton_ = down;
      }
      // Drags that leave the window keep reporting while a button is held.
      SDL_CaptureMouse(pointer_.held() || emulateButton_ ? SDL_TRUE : SDL_FALSE);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      float x = e.tfinger.x * static_cast<float>(ww), y = e.tfinger.y * static_cast<float>(wh);
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
      if (e.type == SDL_FINGERUP) {
        if (it != fingers_.end()) fingers_.erase(it);
      } else if (it != fingers_.end()) {
        it->x = x;
        it->y = y;
      } else {
        fingers_.push_back({e.tfinger.fingerId, nextFingerId_++, x, y});
      }
      break;
    }
    default:
      break;
  }
}

void DesktopBackend::PollInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  UpdateLayout();
  if (playerInput_) FeedInput();
}

void DesktopBackend::FeedInput() {
  std::vector<std::pair<int, Engine::Vector2>> down;
  if (!fingers_.empty()) {
    for (const Finger& f : fingers_) down.push_back({f.id, layout_.ToScreen(f.x, f.y)});
  } else if (emulateKey_ || emulateButton_) {
    // Finger 0 is the mouse, finger 1 its mirror image: a two-finger stretch with one hand.
    Engine::Vector2 p = layout_.ToScreen(mouseX_, mouseY_);
    down.push_back({0, p});
    down.push_back({1, layout_.Mirror(p)});
  }
  pointer_.Feed(down, layout_.ToScreen(mouseX_, mouseY_));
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
      else Render::WritePng(screenshotPath_, w, h, px.data(), screenshotError_);
      if (!screenshotError_.empty()) Engine::Log::Error(screenshotError_);
      screenshotPath_.clear();
    }
    SDL_RenderPresent(sdl_);
  }
  mixer_.MixFrame(Engine::Time::deltaTime, chunk_);
  audio_.Queue(chunk_);
}

}  // namespace Backends
