#pragma once
// SDL2, loaded when the first window opens. The desktop backend and its
// renderers call SDL through this table, which Open() fills from the
// shared library: the program itself does not link SDL, so a headless run
// never maps SDL nor what SDL pulls in (X11, sound servers, codecs).
//
//   if (Engine::Status s = Sdl::Open(); !s) ...; // "SDL2 cannot be loaded: ..."
//   SDL_Window* w = Sdl::api.CreateWindow(...);  // SDL_CreateWindow
//
// Each entry has the name and the exact type of the SDL function without its
// "SDL_" prefix. Open() may be called any number of times; the library stays
// loaded for the process. A program that links SDL itself (the tests) gets
// the same library: the loader finds it already mapped.

#include <SDL.h>

#include "platform/base/Result.h"

namespace Sdl {

// Every SDL function the desktop backend uses.
#define SLIME_SDL_FUNCTIONS(X)                                                                            \
  X(CaptureMouse) X(ClearQueuedAudio) X(CloseAudioDevice) X(ConvertPixels) X(CreateRenderer)              \
  X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture) X(DestroyWindow) X(FillRect)      \
  X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(GetError) X(GetQueuedAudioSize) X(GetRendererInfo) \
  X(GetRendererOutputSize) X(GetWindowSize) X(GetWindowSurface) X(GL_GetProcAddress) X(InitSubSystem)     \
  X(LockSurface) X(MapRGB) X(OpenAudioDevice) X(PauseAudioDevice) X(PollEvent) X(QueueAudio) X(Quit)      \
  X(QuitSubSystem) X(RenderClear) X(RenderCopy) X(RenderCopyExF) X(RenderCopyF) X(RenderFillRect)         \
  X(RenderPresent) X(RenderReadPixels) X(RenderSetClipRect) X(SetHint) X(SetRenderDrawBlendMode)          \
  X(SetRenderDrawColor) X(SetTextureAlphaMod) X(SetTextureBlendMode) X(SetTextureColorMod)                \
  X(SetTextureScaleMode) X(SetWindowMinimumSize) X(SetWindowTitle) X(UnlockSurface) X(UpdateTexture)      \
  X(UpdateWindowSurface) X(WasInit)

struct Api {
#define SLIME_SDL_ENTRY(name) decltype(&::SDL_##name) name = nullptr;
  SLIME_SDL_FUNCTIONS(SLIME_SDL_ENTRY)
#undef SLIME_SDL_ENTRY
};

// Filled by the first Open() that succeeds; empty before.
extern Api api;

// Loads SDL2 and fills `api`; an error, with the reason, when the library
// or one of its functions is missing.
Engine::Status Open();

}  // namespace Sdl
