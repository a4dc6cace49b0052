// The bitmap font: cutting it from a page that holds the sheet, and drawText's pen.
#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "core/startup.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "platform/scripted/scripted_host.h"

namespace {

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kBlack = 0x0000, kWhite = 0xFFFF;

// A page laid out like the sheet: 'A' a solid red cell, 'B' solid green, the space's
// cell mask with one blue pixel at its top-left.
struct FontFixture : ::testing::Test {
  Image page = createImage(kScreenW, kScreenH);
  Image target = createImage(kScreenW, kScreenH);
  BitmapFont font;

  static void fillCell(Image& img, int slot, uint32_t argb) {
    const int x = 8 * (slot % 16), y = 16 + 8 * (slot / 16);
    drawLine(img, x, y, x + 7, y + 7, argb, LineMode::FilledBox);
  }
  void SetUp() override {
    fillCell(page, 'A' - 32, 0xFFFF0000);
    fillCell(page, 'B' - 32, 0xFF00FF00);
    setPixel(page, 0, 16, 0xFF0000FF);
    loadFont(font, page);
    clearPage(target);
  }
  uint16_t at(int x, int y) const { return row16(target, y)[x]; }
  // The first column, from x, whose pixel on row y is not black.
  int firstInk(int y, int from) const {
    for (int x = from; x < target.width; ++x)
      if (at(x, y) != kBlack) return x;
    return -1;
  }
};

TEST_F(FontFixture, LoadFontCutsSixtyFourGlyphsAndLeavesTheRestEmpty) {
  for (int g = 0; g < 64; ++g) {
    EXPECT_EQ(font.glyphs[g].width, 7) << g;
    EXPECT_EQ(font.glyphs[g].height, 7) << g;
    EXPECT_EQ(font.advance[g], 6) << g;
  }
  for (int g = 64; g < 98; ++g) {
    EXPECT_EQ(font.glyphs[g].width, 0) << g;
    EXPECT_EQ(font.advance[g], 0) << g;
  }
  EXPECT_EQ(font.height, 6);
  // The glyph is the cell's top-left 7x7: 'A' is red all over, the space keeps its mask.
  EXPECT_EQ(row16(font.glyphs['A' - 32], 6)[6], kRed);
  EXPECT_EQ(row16(font.glyphs[0], 0)[0], kBlue);
  EXPECT_EQ(row16(font.glyphs[0], 3)[3], kMask565);
}

TEST_F(FontFixture, TwoLettersAtSpacingOneTouchWithoutOverlapping) {
  drawText(target, 10, 20, "AB", font, 1, 1);
  for (int y = 19; y <= 27; ++y) {
    const bool inside = y >= 20 && y <= 26;
    EXPECT_EQ(at(9, y), kBlack) << y;
    for (int x = 10; x <= 16; ++x) EXPECT_EQ(at(x, y), inside ? kRed : kBlack) << x << "," << y;
    for (int x = 17; x <= 23; ++x) EXPECT_EQ(at(x, y), inside ? kGreen : kBlack) << x << "," << y;
    EXPECT_EQ(at(24, y), kBlack) << y;
  }
}

TEST_F(FontFixture, CharactersWithoutAGlyphMoveThePenByTheirAdvance) {
  struct Case {
    std::string middle;
    int bStartsAt;  // after "A" at x 10, spacing 1
  };
  const Case cases[] = {
      {"", 17},     {"a", 18},   // lower case: empty slot, advance 0, so only the spacing
      {"\x81", 18},              // code 129, the last slot
      {"\x82", 18},              // 130 and above: nothing drawn, no advance
      {"\xFF", 18}, {"\t", 24},  // control codes move like a blank glyph
      {"aa", 19},
  };
  for (const Case& c : cases) {
    clearPage(target);
    drawText(target, 10, 20, "A" + c.middle + "B", font, 1, 1);
    EXPECT_EQ(firstInk(20, 17), c.bStartsAt) << "middle of " << c.middle.size() << " chars, code "
                                             << (c.middle.empty() ? 0 : static_cast<unsigned char>(c.middle[0]));
    EXPECT_EQ(at(c.bStartsAt + 6, 26), kGreen);
  }
}

TEST_F(FontFixture, SpacingIsAddedAfterEveryCharacter) {
  drawText(target, 0, 0, "AB", font, 3, 1);
  EXPECT_EQ(firstInk(0, 7), 9);
}

TEST_F(FontFixture, CopyModeWritesTheMaskTooTransparentModeSkipsIt) {
  drawLine(target, 0, 0, 639, 479, 0xFFFFFFFF, LineMode::FilledBox);
  drawText(target, 100, 100, " ", font, 1, 1);
  EXPECT_EQ(at(100, 100), kBlue);
  EXPECT_EQ(at(103, 103), kWhite);
  drawText(target, 200, 100, " ", font, 1, 2);
  EXPECT_EQ(at(200, 100), kBlue);
  EXPECT_EQ(at(203, 103), kMask565);
  EXPECT_EQ(at(206, 106), kMask565);
  EXPECT_EQ(at(207, 106), kWhite);
  // Any mode but 2 draws transparently.
  drawText(target, 300, 100, " ", font, 1, 7);
  EXPECT_EQ(at(303, 103), kWhite);
}

TEST_F(FontFixture, EmptyTextAndTextOffThePageChangeNothingElse) {
  drawText(target, 10, 10, "", font, 1, 1);
  drawText(target, 636, 476, "AB", font, 1, 1);
  drawText(target, -20, -20, "AB", font, 1, 2);
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) changed += at(x, y) != kBlack;
  EXPECT_EQ(changed, 4 * 4);  // only the corner of the A that lies on the page
}

// The shipped sheet: every glyph but the space has ink, its first column is empty so
// letters never touch at spacing 1 (and the enlarged title keeps its first letter
// whole), and its ink is light enough to read on black.
TEST(ShippedFont, GlyphsAreInkedLightAndKeepTheirFirstColumnClear) {
  ScriptedHost host;
  Game g{host};
  loadSheet(g);
  Image page = createImage(kScreenW, kScreenH);
  putImage(page, 0, 0, g.sheetImage, PutMode::Copy);
  ASSERT_EQ(getPixel(page, 1, 1), 0xFF00FF) << "the sheet did not load (run from the build folder)";
  loadFont(g.font, page);
  for (int slot = 0; slot < 64; ++slot) {
    const Image& glyph = g.font.glyphs[slot];
    int ink = 0;
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        const uint16_t p = row16(glyph, y)[x];
        if (p == kMask565) continue;
        ++ink;
        EXPECT_GT(x, 0) << "code " << slot + 32 << " inks its first column";
        const uint32_t c = widen565(p);
        const int luma = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
        EXPECT_GT(luma, 3 * 160) << "code " << slot + 32 << " is too dark for text on black";
      }
    }
    if (slot == 0)
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 0) << "code " << slot + 32 << " has no glyph";
  }
}

}  // namespace
