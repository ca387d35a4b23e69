#include "platform/backend/desktop/SdlLibrary.h"

#include <dlfcn.h>

namespace Sdl {

Api api;

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

template <class F>
bool Find(void* library, const char* name, F& entry, std::string& error) {
  entry = reinterpret_cast<F>(dlsym(library, name));
  if (!entry) error = std::string("SDL2 cannot be loaded: ") + kLibrary + " has no " + name;
  return entry != nullptr;
}

}  // namespace

bool Open(std::string& error) {
  static bool opened = false;
  if (opened) return true;
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    const char* why = dlerror();
    error = std::string("SDL2 cannot be loaded: ") + (why ? why : kLibrary);
    return false;
  }
  Api found;
#define SLIME_SDL_FIND(name) \
  if (!Find(library, "SDL_" #name, found.name, error)) return false;
  SLIME_SDL_FUNCTIONS(SLIME_SDL_FIND)
#undef SLIME_SDL_FIND
  api = found;
  opened = true;
  return true;
}

}  // namespace Sdl
