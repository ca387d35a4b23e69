/*
 * Reads a PNG's size without decoding it, and decodes the pixels later on request. LoadFromFile
 * checks the first 29 bytes and fills in size, scale and name; Pixels decodes the file at path on
 * its first call and keeps the RGBA copy in pixels_. FromPixels fills that cache directly, so
 * Pixels opens no file for such a sprite.
 */
#include "platform/engine/Sprite.h"

#include <cstdint>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/os/ReadOnlyFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb_image.h>  // a system header (see CMakeLists.txt): not held to our warnings

namespace Engine {

namespace {

uint32_t BigEndian32(const unsigned char* p) {
  // Each byte is widened to uint32_t before its shift, as a top byte of 0x80 or more would not fit
  // a signed int. Bytes 0, 0, 1, 0 give 256.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The size in a PNG file's header chunk, which the format puts first, right
// after the signature; false unless it is one.
bool PngSize(const unsigned char* b, size_t n, int& w, int& h) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 29 bytes are the signature (8), the chunk length (4), its type (4) and the header data
  // (13), which is why the length must read 13.
  if (n < 29 || std::memcmp(b, signature, 8) != 0 || BigEndian32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return false;
  const uint32_t width = BigEndian32(b + 16), height = BigEndian32(b + 20);
  const unsigned depth = b[24], colour = b[25];
  const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool colourOk = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
  constexpr uint32_t most = 1u << 24;
  if (width == 0 || height == 0 || width > most || height > most || !depthOk || !colourOk || b[26] != 0 ||
      b[27] != 0 || b[28] > 1)
    return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

}  // namespace

// Loading reads only the file's header: the pixels are the drawing's
// business (decoded on first use where the pictures are drawn from them).
Result<std::unique_ptr<Sprite>> Sprite::LoadFromFile(const std::string& path) {
  std::string full = Assets::FullPath(path);
  int w = 0, h = 0;
  ReadOnlyFile in(full);
  if (!in) return Error{path + ": image file not found"};
  unsigned char head[29];
  const size_t got = in.ReadAt(0, head, sizeof head);
  if (!PngSize(head, got, w, h)) return Error{path + ": not a readable PNG image"};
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

// FromPixels leaves path empty, and that is what tells its sprites from a file's.
const uint8_t* Sprite::MadePixels() const { return path.empty() && !pixels_.empty() ? pixels_.data() : nullptr; }

const uint8_t* Sprite::Pixels() const {
  if (!decoded_) {
    // Set before the attempt, so a file that fails is logged once and later calls return null
    // without trying again.
    decoded_ = true;
    int w = 0, h = 0, comp = 0;
    std::string full = Assets::FullPath(path);
    unsigned char* data = stbi_load(full.c_str(), &w, &h, &comp, 4);
    // The decoded size must match the header's, so that a non-null result holds width * height * 4
    // bytes.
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
