/*
 * Loads the SDL2 shared library at run time and looks up each listed function by name, filling the
 * table that callers go through.
 */
#include "platform/backend/desktop/SdlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace Sdl {

Api api;

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

template <class F>
Engine::Status Find(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(library, name));
  if (!entry) return Engine::Error{std::string("SDL2 cannot be loaded: ") + kLibrary + " has no " + name};
  return {};
}

}  // namespace

Engine::Status Open() {
  static bool opened = false;
  if (opened) return {};
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    const char* why = dlerror();
    return Engine::Error{std::string("SDL2 cannot be loaded: ") + (why ? why : kLibrary)};
  }
  // Filled apart and copied only once every name is found, so a failure part way leaves `api` as
  // it was.
  Api found;
#define SLIME_SDL_FIND(name) \
  if (Engine::Status s = Find(library, "SDL_" #name, found.name); !s) return s;
  SLIME_SDL_FUNCTIONS(SLIME_SDL_FIND)
#undef SLIME_SDL_FIND
  api = found;
  opened = true;
  return {};
}

}  // namespace Sdl
