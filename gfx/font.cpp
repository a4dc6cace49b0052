#include "gfx/font.h"
#include "gfx/draw.h"

void loadFont(BitmapFont& font, const Image& page) {
  // The sheet holds 64 glyphs in a 16 by 4 grid of 8x8 cells from row 16; each glyph
  // is the cell's top-left 7x7 pixels. Slots 64..97 stay empty Images of no size.
  for (int r = 0; r < 4; ++r) {
    for (int s = 0; s < 16; ++s) {
      const int slot = 16 * r + s;
      grabImage(page, 8 * s, 16 + 8 * r, 8 * s + 6, 22 + 8 * r, font.glyphs[slot]);
      font.advance[slot] = 6;
    }
  }
  font.height = 6;
}

void drawText(Image& target, int32_t x, int32_t y, std::string_view text, const BitmapFont& font, int32_t spacing,
              int32_t mode) {
  const PutMode put = mode == 2 ? PutMode::Copy : PutMode::Transparent;
  for (unsigned char ch : text) {
    // Control codes keep the pen moving like a blank glyph; codes past the
    // table (130 and up) neither draw nor advance.
    int32_t advance = 0;
    if (ch < 32) {
      advance = 6;
    } else if (ch < 130) {
      const int g = ch - 32;
      const Image& glyph = font.glyphs[g];
      if (glyph.width > 0 && glyph.height > 0) putImage(target, x, y, glyph, put);
      advance = font.advance[g];
    }
    x += advance + spacing;
  }
}
