#include "platform/engine/Sprite.h"

#include "platform/engine/Log.h"
#include "platform/os/ReadOnlyFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb_image.h>  // a system header (see CMakeLists.txt): not held to our warnings

namespace Engine {

// The size from the file's first bytes: the header and the chunks before
// the pixels (a paletted picture's palette) are nearly always within them;
// otherwise the whole file is looked at.
Result<std::unique_ptr<Sprite>> Sprite::LoadFromFile(const std::string& path) {
  std::string full = Assets::FullPath(path);
  int w = 0, h = 0, comp = 0;
  ReadOnlyFile in(full);
  if (!in) return Error{path + ": image file not found"};
  char head[4096];
  const size_t got = in.ReadAt(0, head, sizeof head);
  int ok = stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(head), static_cast<int>(got), &w, &h, &comp);
  if (!ok && got == sizeof head) {
    FILE* f = std::fopen(full.c_str(), "rb");
    ok = f && stbi_info_from_file(f, &w, &h, &comp);
    if (f) std::fclose(f);
  }
  if (!ok || w <= 0 || h <= 0) return Error{path + ": not a readable PNG image"};
  auto s = std::make_unique<Sprite>();
  s->width = w;
  s->height = h;
  if (path.find("@64") != std::string::npos) s->pixelsPerUnit = 64;
  s->name = Assets::NameOf(path);
  return s;
}

std::unique_ptr<Sprite> Sprite::FromPixels(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                                           float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->width = width;
  s->height = height;
  s->pixelsPerUnit = pixelsPerUnit;
  s->pixels_ = std::move(rgba);
  s->decoded_ = true;
  return s;
}

const uint8_t* Sprite::Pixels() const {
  if (!decoded_) {
    decoded_ = true;
    int w = 0, h = 0, comp = 0;
    std::string full = Assets::FullPath(path);
    unsigned char* data = stbi_load(full.c_str(), &w, &h, &comp, 4);
    if (!data || w != width || h != height) {
      Log::Error(path + ": cannot decode the image");
      if (data) stbi_image_free(data);
      return nullptr;
    }
    pixels_.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
  }
  return pixels_.empty() ? nullptr : pixels_.data();
}

}  // namespace Engine
