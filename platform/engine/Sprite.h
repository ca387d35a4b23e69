#pragma once
// Sprites: pictures loaded from PNG files under assets/, drawn at 128 pixels
// per world unit (or 64 for files named "NAME@64.png"), pivot at the centre.
//
//   Result<Sprite*> s = Assets::Load<Sprite>("sprites/cup.png");  // an error names the file
//   Vector2 size = (*s)->worldSize();
//
// Loading checks the file's header and reads its size; the pixels are
// decoded the first time something draws them.

#include <memory>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Math.h"

namespace Engine {

class Sprite : public Asset {
public:
  [[nodiscard]] static Result<std::unique_ptr<Sprite>> LoadFromFile(const std::string& path);
  // A sprite made in memory (tests, generated pictures).
  static std::unique_ptr<Sprite> FromPixels(const std::string& name, int width, int height,
                                            std::vector<uint8_t> rgba, float pixelsPerUnit);

  int width = 0, height = 0;
  float pixelsPerUnit = 128;
  Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
  // RGBA8 pixels, decoded on first use; null when the file cannot be decoded.
  const uint8_t* Pixels() const;
  // The pixels of a sprite made in memory (FromPixels); null for a file's.
  // For a drawing that has the file's pictures drawn elsewhere (the page's
  // browser): it leaves the PNG decoder out of a program that never calls
  // Pixels().
  const uint8_t* MadePixels() const;

private:
  mutable std::vector<uint8_t> pixels_;
  mutable bool decoded_ = false;
};

}  // namespace Engine
