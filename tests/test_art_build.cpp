// The artwork build from the shipped sheet: what each Image slot holds afterwards, the
// four filters, and a start without any sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include "core/game.h"
#include "core/startup.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/scaled.h"
#include "platform/scripted/scripted_host.h"

namespace {

constexpr int32_t kKey = 0xFF00FF;  // the shipped sheet's key colour, as getPixel reads it

// Start-up's pieces that the build needs: the sheet, the pages, the slots.
struct Built {
  ScriptedHost host;
  Game g{host};
  Built() {
    loadSheet(g);
    for (auto& page : g.screen.pages) {
      page = createImage(kScreenW, kScreenH);
      clearPage(page);
    }
    createImageSlots(g);
    buildArtwork(g);
  }
};

const Built& built() {
  static const Built b;
  return b;
}

bool allMask(const Image& img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (row16(img, y)[x] != kMask565) return false;
  return true;
}

TEST(ArtworkBuild, EverySlotHasItsBuiltSize) {
  const Game& g = built().g;
  ASSERT_EQ(g.sheetKeyColour, kKey) << "the sheet did not load (run from the build folder)";
  struct Size {
    const char* what;
    const Image& img;
    int w, h;
  };
  std::vector<Size> sizes = {
      {"block 17 bomb", g.blockImages[17], 9, 8},     {"block 18 blast", g.blockImages[18], 8, 8},
      {"block 19", g.blockImages[19], 12, 8},         {"block 20", g.blockImages[20], 12, 8},
      {"block 21", g.blockImages[21], 11, 8},         {"block 22", g.blockImages[22], 11, 8},
      {"block 23 squid", g.blockImages[23], 18, 9},   {"label 1", g.labelImages[1], 201, 16},
      {"title", g.labelImages[9], 421, 46},           {"heading 10", g.labelImages[10], 188, 27},
      {"heading 11", g.labelImages[11], 188, 27},     {"backdrop", g.backdropImage, 401, 401},
      {"left panel", g.sidePanelImages[1], 200, 480}, {"right panel", g.sidePanelImages[2], 200, 480},
  };
  for (int i = 1; i <= 16; ++i) sizes.push_back({"block tile", g.blockImages[i], 8, 8});
  for (int i = 1; i <= 16; ++i) sizes.push_back({"classic tile", g.classicBlockImages[i], 24, 17});
  for (int i : {2, 3, 4, 5, 6, 7, 8, 12, 13}) sizes.push_back({"label", g.labelImages[i], 201, 18});
  for (int i = 24; i <= 26; ++i) sizes.push_back({"spare block", g.blockImages[i], 32, 32});
  for (int i = 17; i <= 20; ++i) sizes.push_back({"spare classic", g.classicBlockImages[i], 32, 32});
  for (const Size& s : sizes) {
    EXPECT_EQ(s.img.width, s.w) << s.what;
    EXPECT_EQ(s.img.height, s.h) << s.what;
  }
}

TEST(ArtworkBuild, UntouchedSlotsStayMaskAndThePageIsLeftBlack) {
  const Game& g = built().g;
  for (int i = 24; i <= 26; ++i) EXPECT_TRUE(allMask(g.blockImages[i])) << i;
  for (int i = 17; i <= 20; ++i) EXPECT_TRUE(allMask(g.classicBlockImages[i])) << i;
  const Image& page = g.screen.pages[g.screen.work];
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(row16(page, y)[x], 0) << x << "," << y;
}

TEST(ArtworkBuild, TilesTakeTheirColourInBothStylesAndShape1GetsItsWhitePixel) {
  const Game& g = built().g;
  const uint16_t colours[7] = {toRgb565(0xFF0000), toRgb565(0x00FF00), toRgb565(0x6464FF), toRgb565(0x00FFFF),
                               toRgb565(0xFFFF00), toRgb565(0xF000F0), toRgb565(0xFFAC00)};
  EXPECT_EQ(row16(g.blockImages[1], 3)[4], 0xFFFF);
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(row16(g.blockImages[3 + c], 1)[4], colours[c]) << c;
    EXPECT_EQ(row16(g.blockImages[10 + c], 1)[4], colours[c]) << c;
    // The pixels set after the fill: shape 1's legs, shape 2's claws.
    for (auto [x, y] : {std::pair{2, 5}, {1, 6}, {0, 7}, {3, 6}, {2, 7}, {4, 6}, {5, 7}, {5, 5}, {6, 6}, {7, 7}})
      EXPECT_EQ(row16(g.blockImages[3 + c], y)[x], colours[c]) << c << ": " << x << "," << y;
    for (auto [x, y] : {std::pair{1, 5}, {0, 6}, {1, 7}, {6, 5}, {7, 6}, {6, 7}})
      EXPECT_EQ(row16(g.blockImages[10 + c], y)[x], colours[c]) << c << ": " << x << "," << y;
  }
}

// Each text label is its text in the font, copied from 4 pixels in, with its rows.
TEST(ArtworkBuild, LabelsHoldTheirTextsAtTheirRows) {
  const Game& g = built().g;
  struct Label {
    int slot;
    const char* text;
    int y, firstRow, lastRow;
  };
  const Label labels[] = {
      {1, "START NEW GAME", 10, 6, 21},
      {2, "PLAY CLASSIC TETRIS", 30, 24, 41},
      {3, "OPTIONS", 60, 54, 71},
      {4, "HIGH SCORES", 120, 114, 131},
      {5, "QUIT", 138, 132, 149},
      {6, "HELP", 90, 84, 101},
      {7, "G A M E  O V E R", 150, 145, 162},
      {8, "QUIT(Y/N)?", 180, 174, 191},
      {12, "T H E  E N D", 380, 374, 391},
      {13, "PAUSED", 320, 314, 331},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    const Image& img = g.labelImages[l.slot];
    ASSERT_EQ(img.width, 201);
    ASSERT_EQ(img.height, l.lastRow - l.firstRow + 1);
    Image want = createImage(201, img.height);
    drawText(want, 4, l.y - l.firstRow, l.text, g.font, 1, 2);
    int differ = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < 201; ++x) differ += row16(img, y)[x] != row16(want, y)[x];
    EXPECT_EQ(differ, 0);
  }
}

TEST(ArtworkBuild, ClassicTilesAreDoubledAndShadedOverSeventeenColumns) {
  const Game& g = built().g;
  for (int i = 1; i <= 16; ++i) {
    const Image& t = g.classicBlockImages[i];
    // The doubled tile sits in columns 0..15 below one row of mask; beyond the shaded
    // 17 columns nothing is recoloured.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(row16(t, 0)[x], kMask565) << i;
    for (int y = 0; y < 17; ++y)
      for (int x = 16; x < 24; ++x) EXPECT_EQ(row16(t, y)[x], kMask565) << i << ": " << x << "," << y;
  }
  // Scheme 3 (red): 255 - 4(x + y); tile 10 is red in style 2 and shares the scheme.
  for (int i : {3, 10}) {
    const Image& t = g.classicBlockImages[i];
    EXPECT_EQ(getPixel(t, 8, 4), static_cast<int32_t>(widen565(toRgb565(0xFF000000u | (255 - 48) << 16)))) << i;
    EXPECT_EQ(getPixel(t, 15, 15), static_cast<int32_t>(widen565(toRgb565((255u - 120) << 16)))) << i;
  }
}

TEST(ArtworkBuild, HeadingShadeJumpsBetweenRowsElevenAndTwelve) {
  const Game& g = built().g;
  for (int slot : {10, 11}) {
    const Image& h = g.labelImages[slot];
    std::set<int32_t> row11, row12;
    for (int x = 0; x < h.width; ++x) {
      if (row16(h, 11)[x] != kMask565) row11.insert(getPixel(h, x, 11));
      if (row16(h, 12)[x] != kMask565) row12.insert(getPixel(h, x, 12));
    }
    EXPECT_EQ(row11, std::set<int32_t>{static_cast<int32_t>(widen565(toRgb565(0xB2B2B2)))}) << slot;
    EXPECT_EQ(row12, std::set<int32_t>{static_cast<int32_t>(widen565(toRgb565(0xE0E0E0)))}) << slot;
  }
}

TEST(ArtworkBuild, TitleIsBlackLettersEdgedNearWhiteThenGrey) {
  const Game& g = built().g;
  const Image& t = g.labelImages[9];
  std::set<uint16_t> colours;
  int black = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const uint16_t p = row16(t, y)[x];
      // The stamping recolours 419 columns only: the last two keep the glyphs' own ink
      // wherever the enlarged last letter reaches them.
      if (x < 419) colours.insert(p);
      if (p != 0) continue;
      ++black;
      // One pixel out from black there is never mask.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (x + dx >= 0 && x + dx < t.width && y + dy >= 0 && y + dy < t.height) {
          EXPECT_NE(row16(t, y + dy)[x + dx], kMask565) << x << "," << y;
        }
      }
    }
  EXPECT_GT(black, 500);
  EXPECT_EQ(colours, (std::set<uint16_t>{0, toRgb565(0xFAFAFA), toRgb565(0xB4B4B4), kMask565}));
}

// The menu backdrop is a stack of five crates, six times enlarged: each crate's fill shows
// over most of its 7 by 7 inside, at least 40 by 36 pixels.
TEST(ArtworkBuild, TheBackdropShowsEachCratesFill) {
  const Image& b = built().g.backdropImage;
  for (uint32_t fill : {0xFFC8C8C8u, 0xFF8C8C8Cu, 0xFF646464u, 0xFF787878u, 0xFFB4B4B4u}) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) n += row16(b, y)[x] == toRgb565(fill);
    EXPECT_GE(n, 40 * 36) << std::hex << fill;
  }
}

TEST(ArtworkBuild, SidePanelsAreShadedStripAndItsHalfTurn) {
  const Game& g = built().g;
  const Image& left = g.sidePanelImages[1];
  const Image& right = g.sidePanelImages[2];
  int plated = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 199; ++x) {
      const uint16_t p = row16(left, y)[x];
      if (p == kMask565) continue;
      ++plated;
      const auto want = toRgb565(0xFF000000u | uint32_t(std::nearbyint(40.0 - x / 7.0)) << 8 |
                                 uint32_t(std::nearbyint(70.0 - x / 4.0)));
      ASSERT_EQ(p, want) << x << "," << y;
    }
  EXPECT_GT(plated, 20000);
  // The right panel is the left one turned by half a turn: its plating hugs its right
  // edge (the screen's edge), the same colours, mirrored.
  std::set<uint16_t> leftColours, rightColours;
  int leftMost = 200, rightMost = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 200; ++x) {
      if (row16(left, y)[x] != kMask565) {
        leftColours.insert(row16(left, y)[x]);
        leftMost = std::min(leftMost, x);
      }
      if (row16(right, y)[x] != kMask565) {
        rightColours.insert(row16(right, y)[x]);
        rightMost = std::max(rightMost, x);
      }
    }
  EXPECT_EQ(leftColours, rightColours);
  EXPECT_EQ(leftMost, 0);
  EXPECT_GE(rightMost, 98);
  EXPECT_LE(rightMost, 100);
  EXPECT_EQ(row16(right, 240)[199], kMask565);
}

// The left panel is cut from page column 1 of the strip stretched 32 by 12 and turned
// upright about (48, 211); the right one from column 0 of that panel turned by half a
// turn about (0, 240). Made again here from the sheet's strip, their plating covers
// exactly the same pixels.
TEST(ArtworkBuild, SidePanelsAreCutWhereTheTurnedStripLies) {
  const Game& g = built().g;
  Image strip;
  grabImage(g.sheetImage, 24, 48, 39, 55, strip);
  auto turned = [](const Image& src, int cx, int cy, float sx, float sy, float angle) {
    Image page = createImage(kScreenW, kScreenH);  // all mask
    drawScaledRotated(&page, cx, cy, &src, sx, sy, angle, false, skipMaskPixel, 0);
    return page;
  };
  Image left, right;
  grabImage(turned(strip, 48, 211, 32.0f, 12.0f, 1.5707965f), 1, 0, 200, 479, left);
  grabImage(turned(left, 0, 240, 1.0f, 1.0f, 3.141593f), 0, 0, 199, 479, right);
  struct Panel {
    const char* name;
    const Image& built;
    const Image& want;
  };
  for (const Panel& p : {Panel{"left", g.sidePanelImages[1], left}, Panel{"right", g.sidePanelImages[2], right}}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(p.built.width, p.want.width);
    int plated = 0, differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < p.want.width; ++x) {
        const bool want = row16(p.want, y)[x] != kMask565;
        plated += want;
        differ += want != (row16(p.built, y)[x] != kMask565);
      }
    EXPECT_GT(plated, 20000);
    EXPECT_EQ(differ, 0);
  }
}

// The filters on their own: only the rectangle given is visited and key pixels are kept.
TEST(ArtworkFilters, VisitOnlyTheirRectangleAndSkipTheKeyColour) {
  const auto key = static_cast<int32_t>(widen565(toRgb565(0x102030)));  // as getPixel reads it
  auto fresh = [&] {
    Image img = createImage(30, 30);
    drawLine(img, 0, 0, 29, 29, 0xFF808080, LineMode::FilledBox);
    setPixel(img, 3, 3, 0xFF000000u | key);
    return img;
  };
  const uint16_t grey = toRgb565(0x808080);
  struct Case {
    const char* what;
    void (*run)(Image&, int32_t);
    int32_t expectAt00;
  };
  const Case cases[] = {
      {"recolour", [](Image& i, int32_t k) { recolourImage(i, 0xFFFAFAFA, 20, 10, k); },
       0xFFFFFF & int32_t(widen565(toRgb565(0xFAFAFA)))},
      {"panel", [](Image& i, int32_t k) { panelGradient(i, 20, 10, k); }, int32_t(widen565(toRgb565(0x002846)))},
      {"heading", [](Image& i, int32_t k) { headingShade(i, 20, 10, k); }, int32_t(widen565(toRgb565(0xC8C8C8)))},
      {"block", [](Image& i, int32_t k) { blockGradient(i, 9, 20, 10, k); }, int32_t(widen565(toRgb565(0xFFAC00)))},
  };
  for (const Case& c : cases) {
    Image img = fresh();
    c.run(img, key);
    EXPECT_EQ(getPixel(img, 0, 0), c.expectAt00) << c.what;
    EXPECT_EQ(getPixel(img, 3, 3), key) << c.what;
    EXPECT_NE(row16(img, 19)[9], grey) << c.what;
    EXPECT_EQ(row16(img, 20)[0], grey) << c.what;
    EXPECT_EQ(row16(img, 0)[10], grey) << c.what;
  }
}

TEST(ArtworkFilters, ShadesFollowTheirFormulas) {
  struct Case {
    int scheme, x, y;
    uint32_t rgb;
  };
  const Case cases[] = {
      {1, 0, 0, 0xFFFFFF}, {2, 16, 16, 0x7F7F7F}, {3, 1, 2, 0xF30000}, {4, 3, 3, 0x00E700},   {5, 10, 0, 0x4646D7},
      {6, 0, 5, 0x00EBEB}, {7, 8, 8, 0xBFBF00},   {8, 2, 2, 0xE000E0}, {9, 16, 16, 0x7F2C00},
  };
  for (const Case& c : cases) {
    Image img = createImage(17, 17);
    drawLine(img, 0, 0, 16, 16, 0xFF808080, LineMode::FilledBox);
    blockGradient(img, c.scheme, 17, 17, kKey);
    EXPECT_EQ(row16(img, c.y)[c.x], toRgb565(c.rgb)) << "scheme " << c.scheme;
  }
  Image h = createImage(5, 23);
  drawLine(h, 0, 0, 4, 22, 0xFF808080, LineMode::FilledBox);
  headingShade(h, 23, 5, kKey);
  EXPECT_EQ(row16(h, 0)[0], toRgb565(0xC8C8C8));
  EXPECT_EQ(row16(h, 11)[0], toRgb565(0xB2B2B2));
  EXPECT_EQ(row16(h, 12)[0], toRgb565(0xE0E0E0));
  EXPECT_EQ(row16(h, 22)[0], toRgb565(0xF4F4F4));
}

// Without graphics/ the sheet is black: black is then the key, every cut-out a black
// square, and the tiles black but for the pixels the build sets itself.
TEST(ArtworkBuild, MissingSheetGivesBlackArtworkAndNoCrash) {
  const auto home = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / "zephalox_art_no_sheet";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  {
    ScriptedHost host;
    Game g{host};
    loadSheet(g);
    for (auto& page : g.screen.pages) page = createImage(kScreenW, kScreenH);
    createImageSlots(g);
    buildArtwork(g);
    std::filesystem::current_path(home);

    EXPECT_EQ(g.sheetKeyColour, 0);
    for (int slot : {1, 33, 63}) {
      const Image& glyph = g.font.glyphs[slot];
      ASSERT_EQ(glyph.width, 7);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(row16(glyph, y)[x], 0);
    }
    EXPECT_EQ(g.blockImages[23].width, 18);
    EXPECT_EQ(row16(g.blockImages[23], 4)[9], 0);
    EXPECT_EQ(row16(g.blockImages[3], 1)[4], 0);       // the fill starts on the key: nothing
    EXPECT_EQ(row16(g.blockImages[3], 3)[4], 0xFFFF);  // set white before the fill
    EXPECT_EQ(row16(g.blockImages[3], 7)[0], 0xF800);  // set red after it
    EXPECT_EQ(g.labelImages[9].width, 421);
    EXPECT_EQ(g.sidePanelImages[2].height, 480);
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}

}  // namespace
