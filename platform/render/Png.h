#pragma once
// PNG files from RGBA8 pixels (rows top to bottom), for screenshots.
//
//   std::string error;
//   if (!Render::WritePng("shots/001-Water.png", w, h, rgba.data(), error)) Log::Error(error);

#include <cstdint>
#include <string>

namespace Render {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace Render
