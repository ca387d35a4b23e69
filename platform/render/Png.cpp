#include "platform/render/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdio>

namespace Render {
namespace {
void ToFile(void* context, void* data, int size) {
  auto* f = static_cast<std::FILE*>(context);
  if (size > 0) std::fwrite(data, 1, static_cast<size_t>(size), f);
}
}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
  if (!rgba || width <= 0 || height <= 0) {
    error = path + ": nothing to write";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot write the file";
    return false;
  }
  int ok = stbi_write_png_to_func(ToFile, f, width, height, 4, rgba, width * 4);
  ok = ok && !std::ferror(f);
  bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    error = path + ": writing the PNG failed";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace Render
