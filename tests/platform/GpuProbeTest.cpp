// Telling a machine without a GPU before any renderer is made, and the
// window that then draws in software without loading OpenGL at all.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <fstream>
#include <string>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/GpuProbe.h"
#include "support/Succeeds.h"
#include "tests/platform/RenderDisplay.h"

using Backends::GpuProbe;

namespace {

// Whether a library whose file name holds `name` is mapped in this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(GpuProbe, NoGpuIsToldFromTheSignsAlone) {
  const struct {
    const char* name;
    GpuProbe::Signs signs;
    GpuProbe::Chance chance;
  } cases[] = {
      {"a GPU device under X", {"x11", "", nullptr, true}, GpuProbe::Maybe},
      {"a GPU device under Wayland", {"wayland", "", nullptr, true}, GpuProbe::Maybe},
      {"no GPU device (a virtual X server on a server)", {"x11", "", nullptr, false}, GpuProbe::None},
      {"SDL told to draw in software", {"x11", "software", nullptr, true}, GpuProbe::None},
      {"SDL told another renderer", {"x11", "opengl", nullptr, true}, GpuProbe::Maybe},
      {"OpenGL told to draw in software", {"x11", "", "1", true}, GpuProbe::None},
      {"OpenGL told not to", {"x11", "", "0", true}, GpuProbe::Maybe},
      {"a video driver without GPU drawing", {"offscreen", "", nullptr, true}, GpuProbe::None},
      {"SDL's dummy video driver", {"dummy", "", nullptr, true}, GpuProbe::None},
  };
  for (const auto& c : cases) EXPECT_EQ(GpuProbe::From(c.signs), c.chance) << c.name;
}

// Where the machine has no GPU device, the window is drawn by the engine's
// software renderer and OpenGL (with the renderer on the processor it would
// bring) is never loaded.
TEST(GpuProbe, AWindowWithoutAGpuNeverLoadsOpenGl) {
  RenderDisplay display;
  std::string why;
  if (!display.Open(why)) GTEST_SKIP() << why;
  if (GpuProbe::Read("x11").gpuDevices) GTEST_SKIP() << "this machine has a GPU device";
  if (Mapped("libGL")) GTEST_SKIP() << "OpenGL was loaded before this test";
  Engine::Result<std::unique_ptr<Backends::DesktopBackend>> backend = [] {
    RenderDisplay::SystemAllocations quiet;
    return Backends::DesktopBackend::Create();
  }();
  ASSERT_TRUE(Succeeds(backend));
  EXPECT_TRUE((*backend)->softwareDrawn());
  EXPECT_FALSE(Mapped("libGL"));
  EXPECT_FALSE(Mapped("swrast_dri"));
  backend->reset();
}

#endif  // SLIME_HAS_SDL
