/*
 * Collects the environment variables, the video driver's name and the device nodes into a Signs,
 * then reduces them to None or Maybe; the decision itself looks at nothing outside the Signs it is
 * given.
 */
#include "platform/backend/desktop/GpuProbe.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace Backends {
namespace {

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// A DRM card or render node, or the proprietary driver's device.
bool GpuDevices() {
  if (Exists("/dev/nvidia0")) return true;
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (dirent* e = readdir(dri)) {
    if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

}  // namespace

GpuProbe::Chance GpuProbe::From(const Signs& s) {
  if (s.renderDriver == "software") return None;
  // Anything but exactly "0" counts as set, so "false" gives None too.
  if (s.softwareGl && std::strcmp(s.softwareGl, "0") != 0) return None;
  if (s.videoDriver == "offscreen" || s.videoDriver == "dummy") return None;
  return s.gpuDevices ? Maybe : None;
}

GpuProbe::Signs GpuProbe::Read(const char* videoDriver) {
  Signs s;
  s.videoDriver = videoDriver ? videoDriver : "";
  if (const char* r = std::getenv("SDL_RENDER_DRIVER")) s.renderDriver = r;
  // This points into the process's environment and is not a copy: use the Signs before that
  // variable is changed.
  s.softwareGl = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  s.gpuDevices = GpuDevices();
  return s;
}

}  // namespace Backends
