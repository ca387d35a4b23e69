/*
 * Encodes pixels with stb_image_write, which hands its output to a callback that writes to an open
 * C file.
 */
#include "platform/render/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>

namespace Render {
namespace {
// A short write is not reported from here; it sets the stream's error flag, which WritePng tests
// after encoding.
void ToFile(void* context, void* data, int size) {
  auto* f = static_cast<std::FILE*>(context);
  if (size > 0) std::fwrite(data, 1, static_cast<size_t>(size), f);
}
}  // namespace

Engine::Status WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) return Engine::Error{path + ": nothing to write"};
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Engine::Error::FromErrno(errno, path + ": cannot write the file");
  int ok = stbi_write_png_to_func(ToFile, f, width, height, 4, rgba, width * 4);
  ok = ok && !std::ferror(f);
  int why = ok ? 0 : errno;
  // Closing flushes what is still buffered, so a full disk may show only now. An earlier errno was
  // saved because fclose can overwrite it.
  bool closed = std::fclose(f) == 0;
  if (!closed && why == 0) why = errno;
  if (!ok || !closed) {
    std::remove(path.c_str());
    if (why != 0) return Engine::Error::FromErrno(why, path + ": writing the PNG failed");
    return Engine::Error{path + ": writing the PNG failed"};
  }
  return {};
}

}  // namespace Render
