#pragma once
// PNG files from RGBA8 pixels (rows top to bottom), for screenshots.
//
//   if (Engine::Status s = Render::WritePng("shots/001-Water.png", w, h, rgba.data()); !s)
//     Log::Error(s.error().message);

#include <cstdint>
#include <string>

#include "platform/base/Result.h"

namespace Render {

// A file that cannot be written completely is removed.
Engine::Status WritePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace Render
