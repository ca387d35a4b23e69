#include "platform/backend/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/backend/web/WebBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace Backends {
namespace {
constexpr double kLongestFrame = 0.1;
}  // namespace

// The page's callbacks reach the backend through the engine state.
WebBackend* WebBackend::current() { return dynamic_cast<WebBackend*>(Engine::Runtime::backend()); }

WebBackend::WebBackend(const char* canvasSelector, bool pageInput) : canvas_(canvasSelector), pageInput_(pageInput) {
  if (pageInput_) input_.Listen(canvas_.c_str());
  UpdateLayout();
}

WebBackend::~WebBackend() = default;

float WebBackend::FrameDuration() {
  double now = emscripten_get_now() / 1000.0;
  if (lastFrame_ == 0) {
    lastFrame_ = now;
    return 1.0f / 60;
  }
  double dt = std::clamp(now - lastFrame_, 0.001, kLongestFrame);
  lastFrame_ = now;
  return static_cast<float>(dt);
}

void WebBackend::UpdateLayout() {
  PageSize page{0, 0, 1, 0, 0};
  slime_web_page_size(&page);
  if (page.cssWidth <= 0 || page.cssHeight <= 0) return;  // not laid out yet: keep the last layout
  layout_ = PageLayout::Fit(page.cssWidth, page.cssHeight, page.pixelRatio);
  pageLeft_ = page.left;
  pageTop_ = page.top;
  input_.SetCanvasOffset(pageLeft_, pageTop_);
  Engine::Screen::width = layout_.gameWidth;
  Engine::Screen::height = layout_.gameHeight;
}

Engine::Vector2 WebBackend::ToPage(Engine::Vector2 screen) const {
  Engine::Vector2 css = layout_.ToCss(screen);
  return {css.x + static_cast<float>(pageLeft_), css.y + static_cast<float>(pageTop_)};
}

void WebBackend::PollInput() {
  UpdateLayout();
  if (pageInput_) input_.Feed(layout_);
}

void WebBackend::Present() {
  list_.Build();
  renderer_.Draw(list_, layout_);
  audio_.Frame(Engine::Time::deltaTime);
}

void WebBackend::AfterFrame() { slime_web_storage_sync(0); }

void WebBackend::DrawBackdropAhead() {
  UpdateLayout();
  list_.Build();
  renderer_.DrawBackdrop(list_, layout_);
}

bool WebBackend::DrawAhead() {
  UpdateLayout();
  list_.Build();
  renderer_.Draw(list_, layout_);
  return slime_web_drawn_ahead() != 0;
}

void WebBackend::RedrawWhole() {
  renderer_.Forget();
  renderer_.Draw(list_, layout_);
}

void WebBackend::PageHidden(bool hidden, bool leaving) {
  // A scene load under way in parts (the restart's) is finished first: the
  // notifications below must find the whole scene, as after a load at once.
  if ((hidden != hidden_ || leaving) && Engine::SceneManager::LoadingInParts())
    if (Engine::Status done = Engine::SceneManager::CarryOutPendingLoad(); !done) Engine::Log::Error(done.error().message);
  if (hidden != hidden_) {
    hidden_ = hidden;
    Engine::Application::NotifyPause(hidden);
    // No frames while hidden; the browser's loop picks up again when shown.
    if (hidden) emscripten_pause_main_loop();
    else emscripten_resume_main_loop();
    // The first frame after the page comes back is an ordinary one.
    lastFrame_ = 0;
  }
  if (leaving) Engine::Application::NotifyQuit();
  if (hidden) slime_web_storage_sync(1);
}

}  // namespace Backends

// Called by the page's script: 0 shown again, 1 hidden (or turned to
// landscape on a phone), 2 left for good.
extern "C" EMSCRIPTEN_KEEPALIVE void slime_web_page_hidden(int state) {
  if (Backends::WebBackend* b = Backends::WebBackend::current()) b->PageHidden(state != 0, state == 2);
}
