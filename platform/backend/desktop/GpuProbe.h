#pragma once
// Whether a window's drawing can have a GPU, told before any renderer is
// made: making SDL's accelerated renderer loads OpenGL and, where there is
// no GPU, a whole renderer on the processor (llvmpipe: a compiler and dozens
// of threads), only for the desktop backend to drop it for its own software
// renderer. Where the machine plainly has no GPU, the backend goes straight
// to its software renderer.
//
//   if (Backends::GpuProbe::Look(Sdl::api.GetCurrentVideoDriver()) == GpuProbe::None) ...software...
//   else ...try SDL's accelerated renderer, and keep it only if it draws on a GPU...
//
// The signs, from what SDL and OpenGL would read themselves:
//   - SDL_RENDER_DRIVER=software, or LIBGL_ALWAYS_SOFTWARE set (not "0"):
//     SDL or OpenGL is told to draw on the processor;
//   - a video driver without GPU drawing ("offscreen", "dummy");
//   - no GPU device at all: no /dev/dri/card* or renderD*, no /dev/nvidia*.
// Anything else is Maybe: only a renderer can tell (a virtual X server on a
// machine with a GPU still draws OpenGL on the processor).

#include <string>

namespace Backends {

struct GpuProbe {
  enum Chance { None, Maybe };

  struct Signs {
    std::string videoDriver;       // SDL's current video driver
    std::string renderDriver;      // SDL_RENDER_DRIVER, "" when unset
    const char* softwareGl = nullptr;  // LIBGL_ALWAYS_SOFTWARE, null when unset
    bool gpuDevices = false;       // a GPU device node exists
  };

  static Chance From(const Signs& signs);
  // The signs of this machine and process, for `videoDriver`.
  static Signs Read(const char* videoDriver);
  static Chance Look(const char* videoDriver) { return From(Read(videoDriver)); }
};

}  // namespace Backends
