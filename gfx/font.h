// The bitmap font cut from the sprite sheet, and the one text call.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include "gfx/image.h"

struct BitmapFont {
  std::array<Image, 98> glyphs;  // slot g: character code g + 32
  std::array<int32_t, 98> advance{};
  int32_t height = 0;
};

// Fills the font from a page that holds the sheet at (0, 0).
void loadFont(BitmapFont& font, const Image& page);
// Draws text with its first glyph's top-left at (x, y). Characters are unsigned 8-bit
// codes; spacing is added after every character; mode 2 copies, anything else skips mask.
void drawText(Image& target, int32_t x, int32_t y, std::string_view text, const BitmapFont& font, int32_t spacing,
              int32_t mode);
