// Loading a sprite reads its size from the start of the PNG file, also when
// the chunks before the pixels reach past the first few kilobytes; what is
// not a PNG, or not there, is refused naming the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Sprite.h"
#include "support/Succeeds.h"
#include "support/TempFile.h"

namespace {

using Engine::Sprite;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, 0);  // the reader does not check the CRC
}

std::vector<uint8_t> PngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// The chunks up to the pixels of a paletted PNG, its header then `text`
// bytes of text.
std::vector<uint8_t> PalettedPng(uint32_t width, uint32_t height, size_t text) {
  std::vector<uint8_t> png = PngSignature();
  std::vector<uint8_t> header;
  Put32(header, width);
  Put32(header, height);
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, paletted
  Chunk(png, "IHDR", header);
  Chunk(png, "tEXt", std::vector<uint8_t>(text, 'x'));
  Chunk(png, "PLTE", {0, 0, 0, 255, 255, 255});
  Chunk(png, "IDAT", {});
  Chunk(png, "IEND", {});
  return png;
}

TEST(SpriteLoad, TheSizeFromTheHeaderWhateverFollowsIt) {
  for (size_t text : {size_t{10}, size_t{5000}, size_t{70000}}) {
    TempFile file("paletted@64.png", PalettedPng(37, 21, text));
    auto sprite = Sprite::LoadFromFile(file.path());
    ASSERT_TRUE(Succeeds(sprite)) << text;
    EXPECT_EQ((*sprite)->width, 37) << text;
    EXPECT_EQ((*sprite)->height, 21) << text;
    EXPECT_EQ((*sprite)->pixelsPerUnit, 64) << text;
  }
}

TEST(SpriteLoad, WhatIsNoPngOrNotThereIsRefusedNamingIt) {
  std::vector<uint8_t> cut = PalettedPng(5, 5, 10);
  cut.resize(20);
  std::vector<uint8_t> depth3 = PalettedPng(5, 5, 10);
  depth3[24] = 3;  // the header's bit depth
  std::vector<uint8_t> textFirst = PngSignature();
  Chunk(textFirst, "tEXt", std::vector<uint8_t>(13, 'x'));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } rows[] = {{"empty.png", {}}, {"text.png", {'n', 'o', 'p', 'e'}}, {"cut.png", cut},
              {"big.png", std::vector<uint8_t>(9000, 0x89)}, {"no-width.png", PalettedPng(0, 5, 10)},
              {"huge.png", PalettedPng(1u << 25, 5, 10)}, {"depth3.png", depth3}, {"text-first.png", textFirst}};
  for (const auto& row : rows) {
    TempFile file(row.name, row.bytes);
    auto sprite = Sprite::LoadFromFile(file.path());
    ASSERT_FALSE(sprite) << row.name;
    EXPECT_EQ(sprite.error().message, file.path() + ": not a readable PNG image");
  }
  const std::string missing = ::testing::TempDir() + "/slime_sprite_no_such.png";
  auto sprite = Sprite::LoadFromFile(missing);
  ASSERT_FALSE(sprite);
  EXPECT_EQ(sprite.error().message, missing + ": image file not found");
}

}  // namespace
