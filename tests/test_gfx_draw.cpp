// The software renderer: Images, pixels, lines, boxes, fills, discs, grab and put.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx/draw.h"
#include "gfx/image.h"

namespace {

// Exercises the software renderer's drawing calls and checks the pixels they leave behind. A
// typical test starts from a black or numbered Image, runs a drawing call on it, then compares the
// result with a '#' and '.' picture, a colour count or single pixel values. Colours are passed as
// 32-bit ARGB but compared after conversion to RGB565, so two that differ just in the dropped low
// bits count as equal. Tests of clipping, grabbing and opaque runs compare two Images instead,
// using numbered pixels so that a shifted or swapped pixel shows up.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// createImage leaves a 16-bit Image full of the mask colour, so the clear is what gives the tests
// a background of 0.
Image blackImage(int w, int h) {
  Image img = createImage(w, h);
  clearPage(img);
  return img;
}

// Does no range check of its own: x and y must lie on the Image, and the Image must hold 16-bit
// pixels.
uint16_t at(const Image& img, int x, int y) { return row16(img, y)[x]; }

// The Image as rows of '#' (pixels of the colour) and '.' (anything else).
std::vector<std::string> picture(const Image& img, uint32_t argb) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height; ++y) {
    std::string r;
    // Compares in RGB565, the stored form, so an ARGB colour matches whatever alpha or low bits it
    // was given.
    for (int x = 0; x < img.width; ++x) r += at(img, x, y) == toRgb565(argb) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

int countColour(const Image& img, uint32_t argb) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += at(img, x, y) == toRgb565(argb);
  return n;
}

// A 16-bit Image whose every pixel holds a different value (never the mask).
Image numbered(int w, int h, uint16_t base = 0x0100) {
  // The cast keeps the low 16 bits, so values are distinct up to 65536 pixels. On a 640x480 page
  // the sequence wraps and repeats, yet neighbours in a row or column still differ, which is
  // enough to reveal a shift.
  Image img = createImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) row16(img, y)[x] = static_cast<uint16_t>(base + y * w + x);
  return img;
}

}  // namespace

// ---------------------------------------------------------------- Images

TEST(GfxImage, CreateSetsPitchAndFillsWithMask) {
  struct Case {
    int w, h, bpp, pitch;
  };
  // The pitch is the row's byte count rounded up to a multiple of 16. Nine 16-bit pixels take 18
  // bytes and get 32, while 640 take 1280 and need no padding. A width of 0 gives pitch 0 and no
  // pixels.
  for (Case c : {Case{1, 1, 2, 16}, Case{8, 3, 2, 16}, Case{9, 2, 2, 32}, Case{640, 480, 2, 1280},
                 Case{16, 2, 1, 16}, Case{17, 2, 1, 32}, Case{0, 5, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " bpp " << c.bpp);
    Image img = createImage(c.w, c.h, c.bpp);
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_EQ(img.bytesPerPixel, c.bpp);
    EXPECT_EQ(img.pitch, c.pitch);
    // Has to be an ASSERT: the loop below reads by row and would run past a buffer that is too
    // small.
    ASSERT_EQ(img.pixels.size(), static_cast<size_t>(c.pitch) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(c.bpp == 1 ? row8(img, y)[x] : row16(img, y)[x], c.bpp == 1 ? 0 : kMask565);
  }
}

TEST(GfxImage, NegativeSizesActAsZeroAndResizeFollowsTheNewSize) {
  // No depth is given, so the Image is 16-bit, which the pitch of 48 for 24 pixels after the
  // resize confirms.
  Image img = createImage(-3, -7);
  EXPECT_EQ(img.width, 0);
  EXPECT_EQ(img.height, 0);
  EXPECT_TRUE(img.pixels.empty());
  resizeImage(img, 24, 5);
  EXPECT_EQ(img.pitch, 48);
  EXPECT_EQ(img.pixels.size(), 48u * 5);
  destroyImage(img);
  EXPECT_EQ(img.width, 0);
  EXPECT_TRUE(img.pixels.empty());
}

// ---------------------------------------------------------------- pixels and colours

TEST(GfxPixel, RealCoordinatesRoundToNearestWithHalvesAwayFromZero) {
  struct Case {
    double x, y;
    int px, py;
  };
  // The cases with 0.5 and 2.5 rule out rounding halves to even, which would give 0 and 2 rather
  // than 1 and 3. -0.49 still rounds to 0 and so stays on the Image.
  for (Case c : {Case{2.5, 0.4, 3, 0}, Case{1.49, 2.5, 1, 3}, Case{0.5, 0.5, 1, 1}, Case{-0.49, 3.7, 0, 4},
                 Case{4.999, 1.5, 5, 2}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Image img = blackImage(8, 6);
    setPixel(img, c.x, c.y, kWhite);
    // Exactly one pixel may change; checking the expected position alone would miss a stray second
    // one.
    EXPECT_EQ(countColour(img, kWhite), 1);
    EXPECT_EQ(at(img, c.px, c.py), 0xFFFF);
    // Reads with the same real coordinates, so getPixel must round as setPixel does. White comes
    // back without its alpha byte.
    EXPECT_EQ(getPixel(img, c.x, c.y), 0xFFFFFF);
  }
  // -0.5 is pixel -1: off the Image, so nothing is drawn.
  Image img = blackImage(8, 6);
  setPixel(img, -0.5, 2, kWhite);
  EXPECT_EQ(countColour(img, kWhite), 0);
}

TEST(GfxPixel, NegativeHalvesRoundAwayFromZeroWhenPlacingAnImage) {
  // Columns 0..3 of the source hold 1..4; where it lands shows the rounded x.
  Image src = createImage(4, 1);
  for (int x = 0; x < 4; ++x) row16(src, 0)[x] = static_cast<uint16_t>(x + 1);
  struct Case {
    double x;
    uint16_t atZero;
  };
  // For x = -2.5 the Image is placed at -3, so source column 3, holding 4, lands on page column 0.
  // At -2.4 it is placed at -2 and column 2, holding 3, lands there. Truncating or rounding halves
  // up would give other values.
  for (Case c : {Case{-2.5, 4}, Case{-2.4, 3}, Case{-1.5, 3}, Case{-0.5, 2}, Case{-0.49, 1}}) {
    SCOPED_TRACE(c.x);
    Image page = blackImage(6, 1);
    putImage(page, c.x, 0, src, PutMode::Copy);
    EXPECT_EQ(at(page, 0, 0), c.atZero);
  }
}

TEST(GfxPixel, GetPixelWidensByRepeatingTopBits) {
  struct Case {
    uint32_t argb;
    int32_t read;
  };
  // 0x123456 shows the widening. Red 0x12 keeps the five bits 00010 and reads back 0x10; green
  // 0x34 keeps six bits and survives; blue 0x56 keeps 01010, and repeating its top three bits
  // below gives 0x52. The alpha of 0 does not stop the pixel from being drawn.
  for (Case c : {Case{0xFFFFFFFF, 0xFFFFFF}, Case{0xFF000000, 0x000000}, Case{0x00123456, 0x103452},
                 Case{0xFF080400, 0x080400}, Case{0xFFF8FCF8, 0xFFFFFF}, Case{0xFF848284, 0x848284}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.argb);
    Image img = blackImage(2, 2);
    setPixel(img, 1, 1, c.argb);
    EXPECT_EQ(getPixel(img, 1, 1), c.read);
  }
}

TEST(GfxPixel, GetPixelIsMinusOneOffTheTarget) {
  Image page = blackImage(kScreenW, kScreenH);
  struct Case {
    double x, y;
  };
  // 639.5 rounds to 640 and -0.5 to -1, both just off the page. 1e12, -1e300 and NaN do not fit in
  // an int, so the range has to be settled before any conversion to one.
  for (Case c : {Case{-1, 0}, Case{640, 0}, Case{0, 480}, Case{0, -1}, Case{639.5, 0}, Case{-0.5, 479},
                 Case{1e12, 0}, Case{0, -1e300}, Case{NAN, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(getPixel(page, c.x, c.y), -1);
  }
  // These round to the last pixel, (639, 479). It is black and reads 0, which callers can tell
  // from the -1 for off the target.
  EXPECT_EQ(getPixel(page, 639.4, 479.4), 0);
}

TEST(GfxPixel, EightBitImagesStoreAndReturnTheIndex) {
  Image img = createImage(4, 4, 1);
  EXPECT_EQ(getPixel(img, 2, 2), 0);
  // In an 8-bit Image the low byte of the colour is the index, here 0xC7, and it is stored without
  // RGB565 conversion.
  setPixel(img, 2, 2, 0xFF0000C7);
  EXPECT_EQ(row8(img, 2)[2], 0xC7);
  EXPECT_EQ(getPixel(img, 2, 2), 0xC7);
  EXPECT_EQ(getPixel(img, 4, 0), -1);
}

TEST(GfxPixel, AnyColourThatTruncatesToMagentaDrawsAsMask) {
  // RGB565 drops the low three bits of red and blue and the low two of green. 0xFC03FC thus
  // becomes full red, no green and full blue, the same 16-bit value as pure magenta.
  for (uint32_t argb : {0xFFFF00FFu, 0xFFFF03FFu, 0x00F800F8u, 0x12FC03FCu}) {
    SCOPED_TRACE(testing::Message() << std::hex << argb);
    Image sprite = blackImage(3, 1);
    setPixel(sprite, 1, 0, argb);
    EXPECT_EQ(at(sprite, 1, 0), kMask565);
    Image page = blackImage(3, 1);
    // The green underneath shows which sprite pixels were skipped: the two black ones overwrite it
    // and the middle one lets it through.
    drawLine(page, 0, 0, 2, 0, kGreen, LineMode::Line);
    putImage(page, 0, 0, sprite, PutMode::Transparent);
    EXPECT_EQ(picture(page, kGreen), std::vector<std::string>{".#."});
  }
}

// ---------------------------------------------------------------- lines and boxes

TEST(GfxLine, SolidLinesIncludeBothEndsAndMatchTheirReverse) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::string> want;
  };
  // In the line from (0, 0) to (5, 2) the ideal y goes 0, 0.4, 0.8, 1.2, 1.6, 2, which rounds to
  // rows 0, 0, 1, 1, 2, 2. That is the picture with two pixels on each row.
  const std::vector<Case> cases = {
      {1, 1, 4, 1, {"......", ".####.", "......", "......"}},
      {2, 0, 2, 3, {"..#...", "..#...", "..#...", "..#..."}},
      {0, 0, 3, 3, {"#.....", ".#....", "..#...", "...#.."}},
      {0, 0, 5, 2, {"##....", "..##..", "....##", "......"}},
      {5, 0, 0, 3, {".....#", "...##.", ".##...", "#....."}},
      {3, 2, 3, 2, {"......", "......", "...#..", "......"}},
      // Halfway steps go to the next row, counted from the left end.
      {1, 0, 5, 2, {".#....", "..##..", "....##", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    Image img = blackImage(6, 4);
    drawLine(img, c.x1, c.y1, c.x2, c.y2, kWhite, LineMode::Line);
    EXPECT_EQ(picture(img, kWhite), c.want);
    // Swapping the ends must not change how halfway steps are settled, or a line redrawn from its
    // other end would leave pixels of the first one behind.
    Image back = blackImage(6, 4);
    drawLine(back, c.x2, c.y2, c.x1, c.y1, kWhite, LineMode::Line);
    EXPECT_EQ(back.pixels, img.pixels);
  }
}

// A line has one pixel per step along its longer axis, each within half a pixel of the
// ideal line, wherever its ends are (far off the target included).
TEST(GfxLine, EveryStepOnTheTargetIsTheNearestPixelOfTheIdealLine) {
  // The fixed seed makes a failing case come up again on the next run.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> near(-30, 60), far(-100000, 100000);
  for (int n = 0; n < 400; ++n) {
    // The first 300 lines have ends on or near the 32x24 target; the last 100 have ends up to
    // 100000 away, where clipping and large products matter.
    auto& d = n < 300 ? near : far;
    int x1 = d(rng), y1 = d(rng), x2 = d(rng), y2 = d(rng);
    SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
    Image img = blackImage(32, 24);
    drawLine(img, x1, y1, x2, y2, kWhite, LineMode::Line);
    // Equal lengths count as x-major, so an exact diagonal is stepped along x.
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int majorSize = xMajor ? img.width : img.height, minorSize = xMajor ? img.height : img.width;
    // From here a runs along the longer axis and b along the shorter one, so one set of checks
    // serves both steep and flat lines.
    const double a1 = xMajor ? x1 : y1, a2 = xMajor ? x2 : y2, b1 = xMajor ? y1 : x1, b2 = xMajor ? y2 : x2;
    int expected = 0;
    for (int a = 0; a < majorSize; ++a) {
      // Steps beyond the line's ends are not examined here; a pixel drawn there makes the total
      // count below exceed the expected one.
      if (a < std::min(a1, a2) || a > std::max(a1, a2)) continue;
      // a1 equals a2 just when the line is a single point, because a is the longer axis. The test
      // avoids dividing by zero there.
      const double ideal = a1 == a2 ? b1 : b1 + (b2 - b1) * (a - a1) / (a2 - a1);
      int set = 0;
      for (int b = 0; b < minorSize; ++b) {
        bool on = at(img, xMajor ? a : b, xMajor ? b : a) == 0xFFFF;
        if (!on) continue;
        ++set;
        // The small allowance covers floating-point error when the ideal line passes exactly
        // halfway between two pixels.
        EXPECT_LE(std::abs(b - ideal), 0.5 + 1e-9) << "at " << a;
      }
      EXPECT_LE(set, 1) << "at " << a;
      // A pixel is demanded just where the nearest one surely lies on the target. Close to an edge
      // it may fall outside: with 24 rows, an ideal of 23.5 may round to row 24.
      if (ideal >= 1 && ideal <= minorSize - 2) {
        EXPECT_EQ(set, 1) << "at " << a;
      }
      expected += set;
    }
    EXPECT_EQ(countColour(img, kWhite), expected);
  }
}

TEST(GfxBox, CornersAreInclusiveInAnyOrder) {
  const std::vector<std::string> outline = {"......", ".####.", ".#..#.", ".####.", "......"};
  const std::vector<std::string> filled = {"......", ".####.", ".####.", ".####.", "......"};
  struct Corners {
    double x1, y1, x2, y2;
  };
  // The last case rounds to corners (1, 1) and (4, 3), so it must draw the same box as the
  // whole-number ones.
  for (Corners c : {Corners{1, 1, 4, 3}, Corners{4, 3, 1, 1}, Corners{4, 1, 1, 3}, Corners{1, 3, 4, 1},
                    Corners{0.5, 1.4, 3.5, 2.5}}) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    Image img = blackImage(6, 5);
    drawLine(img, c.x1, c.y1, c.x2, c.y2, kWhite, LineMode::Box);
    EXPECT_EQ(picture(img, kWhite), outline);
    Image box = blackImage(6, 5);
    drawLine(box, c.x1, c.y1, c.x2, c.y2, kWhite, LineMode::FilledBox);
    EXPECT_EQ(picture(box, kWhite), filled);
  }
}

TEST(GfxBox, ThinBoxesAreLines) {
  Image img = blackImage(5, 3);
  // The top and bottom edges fall on the same row here, and the result must be a plain line of
  // three pixels.
  drawLine(img, 1, 1, 3, 1, kWhite, LineMode::Box);
  EXPECT_EQ(picture(img, kWhite), (std::vector<std::string>{".....", ".###.", "....."}));
  Image dot = blackImage(3, 3);
  drawLine(dot, 1, 1, 1, 1, kWhite, LineMode::FilledBox);
  EXPECT_EQ(picture(dot, kWhite), (std::vector<std::string>{"...", ".#.", "..."}));
}

// ---------------------------------------------------------------- clipping

// Drawing on a small target must give exactly the middle of the same drawing on a large
// one: clipping cuts, it never moves, bends or drops what is on the target.
TEST(GfxClip, EveryOperationOnASmallTargetIsTheCropOfALargeOne) {
  // M is the margin around the small target's area inside the large one. It must exceed the reach
  // of every shape at every place, so that nothing is clipped on the large Image. The furthest
  // left place, -20, becomes 20 there.
  constexpr int W = 20, H = 16, M = 40;
  Image sprite = numbered(7, 5);
  // One mask pixel inside the sprite makes the transparent put differ from the copy.
  row16(sprite, 2)[3] = kMask565;
  using Draw = std::function<void(Image&, double, double)>;
  // The draw function takes its target and position, so the identical call can run on both Images
  // with just the margin added.
  struct Op {
    const char* name;
    Draw draw;
  };
  const std::vector<Op> ops = {
      {"line", [](Image& t, double x, double y) { drawLine(t, x, y, x + 11, y + 4, kRed, LineMode::Line); }},
      {"steep line",
       [](Image& t, double x, double y) { drawLine(t, x + 3, y + 9, x, y - 2, kRed, LineMode::Line); }},
      {"box", [](Image& t, double x, double y) { drawLine(t, x, y, x + 8, y + 6, kRed, LineMode::Box); }},
      {"filled box",
       [](Image& t, double x, double y) { drawLine(t, x + 8, y + 6, x, y, kRed, LineMode::FilledBox); }},
      {"disc", [](Image& t, double x, double y) { fillCircle(t, x + 3, y + 3, 4, kRed); }},
      {"transparent", [&](Image& t, double x, double y) { putImage(t, x, y, sprite, PutMode::Transparent); }},
      {"copy", [&](Image& t, double x, double y) { putImage(t, x, y, sprite, PutMode::Copy); }},
      {"xor", [&](Image& t, double x, double y) { putImage(t, x, y, sprite, PutMode::Xor); }},
      {"pixel", [](Image& t, double x, double y) { setPixel(t, x, y, kRed); }},
  };
  // Inside, across each edge and corner, and wholly off each side.
  struct Where {
    double x, y;
  };
  // Avoid negative halves here. -0.5 rounds to -1 on the small target, but with the margin it is
  // 39.5, which rounds to 40 and stands for column 0. The fractions -0.4 and 15.6 round alike in
  // both.
  const std::vector<Where> places = {{5, 4},   {-3, 5},  {16, 6},  {6, -3}, {7, 13},  {-4, -2}, {17, 12},
                                     {15, -3}, {-2, 13}, {-20, 5}, {30, 5}, {5, -20}, {5, 25},  {-0.4, 15.6}};
  for (const Op& op : ops) {
    for (Where p : places) {
      SCOPED_TRACE(testing::Message() << op.name << " at " << p.x << ", " << p.y);
      // The background matters because the Xor result depends on it, and because pixels left alone
      // are compared too. The large Image's own numbering differs, hence the copy that follows.
      Image small = numbered(W, H, 0x2000), large = numbered(W + 2 * M, H + 2 * M, 0x2000);
      // The large Image's middle starts with the same pixels as the small one.
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) row16(large, y + M)[x + M] = at(small, x, y);
      op.draw(small, p.x, p.y);
      op.draw(large, p.x + M, p.y + M);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(at(small, x, y), at(large, x + M, y + M)) << x << "," << y;
    }
  }
}

TEST(GfxClip, OperationsWhollyOffTheTargetChangeNothing) {
  Image sprite = numbered(4, 4);
  const Image before = numbered(10, 8);
  struct Where {
    double x, y;
  };
  // The places 10 and 8 are the first column and row past the target. The huge values must be
  // rejected or clipped without overflowing an int.
  for (Where p : {Where{-5, 0}, Where{10, 0}, Where{0, -5}, Where{0, 8}, Where{-1e9, 1e9}, Where{1e300, 0}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    Image img = before;
    putImage(img, p.x, p.y, sprite, PutMode::Copy);
    drawLine(img, p.x, p.y, p.x + 3, p.y + 3, kRed, LineMode::FilledBox);
    drawLine(img, p.x, p.y, p.x + 3, p.y + 3, kRed, LineMode::Box);
    // A radius of 0.4 covers just the centre pixel, so the disc is off the target whenever its
    // centre is.
    fillCircle(img, p.x, p.y, 0.4, kRed);
    floodFill(img, p.x, p.y, kRed, kWhite);
    EXPECT_EQ(img.pixels, before.pixels);
  }
}

// ---------------------------------------------------------------- flood fill

TEST(GfxFlood, FillsTheInsideOfAnOutlineOnly) {
  Image img = blackImage(8, 6);
  drawLine(img, 1, 1, 6, 4, kWhite, LineMode::Box);
  floodFill(img, 3, 2, kRed, kWhite);
  EXPECT_EQ(picture(img, kRed),
            (std::vector<std::string>{"........", "........", "..####..", "..####..", "........", "........"}));
  // The 6x4 outline has 2 * 6 + 2 * 2 = 16 pixels, all still white after the fill.
  EXPECT_EQ(countColour(img, kWhite), 16);
}

TEST(GfxFlood, FourConnectedFillDoesNotLeakThroughADiagonalGap) {
  Image img = blackImage(5, 5);
  // Neighbouring pixels of this wall touch only at their corners. A fill that also stepped
  // diagonally would slip through to the lower right half.
  for (int i = 0; i < 5; ++i) setPixel(img, 4 - i, i, kWhite);
  floodFill(img, 0, 0, kRed, kWhite);
  EXPECT_EQ(picture(img, kRed), (std::vector<std::string>{"####.", "###..", "##...", "#....", "....."}));
}

TEST(GfxFlood, TheRegionIsEveryNonBorderPixelWhateverItsColour) {
  Image img = blackImage(6, 3);
  // The fill stops at the border colour alone, so this green pixel is overwritten. The blue one
  // set below lies behind the wall and must survive.
  setPixel(img, 1, 1, kGreen);
  setPixel(img, 2, 0, kRed);  // already the fill colour: still part of the region
  drawLine(img, 3, 0, 3, 2, kWhite, LineMode::Line);
  setPixel(img, 4, 1, kBlue);
  floodFill(img, 0, 0, kRed, kWhite);
  EXPECT_EQ(picture(img, kRed), (std::vector<std::string>{"###...", "###...", "###..."}));
  EXPECT_EQ(at(img, 4, 1), toRgb565(kBlue));
}

TEST(GfxFlood, NothingHappensWhenTheStartIsBorderInScreenFormat) {
  Image img = blackImage(4, 4);
  drawLine(img, 0, 0, 3, 3, 0xFF0000F8, LineMode::FilledBox);
  const Image before = img;
  // 0xFF0000FF and 0xFF0000F8 are the same RGB565 colour.
  floodFill(img, 1, 1, kRed, 0xFF0000FF);
  EXPECT_EQ(img.pixels, before.pixels);
}

TEST(GfxFlood, EndsWhenTheFillColourIsTheRegionOrTheBorderColour) {
  struct Case {
    const char* name;
    uint32_t fill;
  };
  // In both cases the fill colour cannot serve as a sign that a pixel was visited: it either
  // equals the untouched region or looks like border. The fill still has to end and cover the
  // whole region.
  for (Case c : {Case{"fill is region colour", 0xFF000000}, Case{"fill is border colour", kWhite}}) {
    SCOPED_TRACE(c.name);
    Image img = blackImage(7, 5);
    drawLine(img, 0, 2, 6, 2, kWhite, LineMode::Line);
    floodFill(img, 3, 0, c.fill, kWhite);
    // Filling with white turns the two rows above the wall white, 21 pixels with the wall itself.
    // Filling with black leaves the four rows around the wall black, 28 pixels.
    EXPECT_EQ(countColour(img, c.fill), c.fill == kWhite ? 7 * 3 : 7 * 4);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(at(img, x, 4), 0) << x;
  }
}

TEST(GfxFlood, AFullPageAndAPageLongMazeAreFilled) {
  Image page = blackImage(kScreenW, kScreenH);
  floodFill(page, 320, 240, kGreen, kWhite);
  EXPECT_EQ(countColour(page, kGreen), kScreenW * kScreenH);

  // Walls on every odd row with one gap at alternating ends: a single corridor that
  // snakes through the whole page.
  Image maze = blackImage(kScreenW, kScreenH);
  for (int y = 1; y < kScreenH; y += 2) {
    drawLine(maze, 0, y, kScreenW - 1, y, kWhite, LineMode::Line);
    // Row 1 opens at the right end, row 3 at the left, and so on, forcing the fill along the full
    // width of each row between walls.
    setPixel(maze, (y / 2) % 2 ? 0 : kScreenW - 1, y, 0xFF000000);
  }
  const int walls = countColour(maze, kWhite);
  floodFill(maze, 0, 0, kGreen, kWhite);
  // 240 walls of 639 pixels leave a corridor of 153840 pixels. A fill that recursed once per pixel
  // would nest that deep.
  EXPECT_EQ(countColour(maze, kGreen), kScreenW * kScreenH - walls);
}

TEST(GfxFlood, EightBitImagesFillByIndex) {
  Image img = createImage(6, 3, 1);
  // The border is index 7, passed as a plain number since an 8-bit target takes the low byte.
  drawLine(img, 3, 0, 3, 2, 0x07, LineMode::Line);
  setPixel(img, 1, 1, 0x05);
  floodFill(img, 0, 2, 0x09, 0x07);
  std::vector<std::vector<int>> rows;
  // Copies the six pixels of each row and leaves out the padding up to the 16-byte pitch.
  for (int y = 0; y < 3; ++y) rows.emplace_back(row8(img, y), row8(img, y) + 6);
  EXPECT_EQ(rows, (std::vector<std::vector<int>>{{9, 9, 9, 7, 0, 0}, {9, 9, 9, 7, 0, 0}, {9, 9, 9, 7, 0, 0}}));
}

// ---------------------------------------------------------------- discs

TEST(GfxDisc, DiscIsThePixelsWithinHalfAPixelBeyondTheRealRadius) {
  struct Case {
    double x, y, r;
    std::vector<std::string> want;
  };
  // A pixel belongs when its squared distance is at most (r + 0.5) squared. For r = 2 that limit
  // is 6.25, so offset (2, 1) with 5 is in and (2, 2) with 8 is out; for r = 2.4 it is 8.41 and
  // (2, 2) comes in. For r = -1 the square would be 0.25 and admit the centre, so a negative
  // radius has to be refused separately.
  const std::vector<Case> cases = {
      {3, 3, 2, {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
      // The centre rounds to (3, 3); the radius does not round.
      {2.5, 2.5, 1.5, {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."}},
      {3, 3, 1.6, {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."}},
      {3, 3, 2.4, {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
      {3, 3, 2.8, {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}},
      {3, 3, 1, {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}},
      {3, 3, 0.4, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
      {3, 3, -1, {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " r " << c.r);
    Image img = blackImage(7, 7);
    fillCircle(img, c.x, c.y, c.r, kWhite);
    EXPECT_EQ(picture(img, kWhite), c.want);
  }
}

TEST(GfxDisc, AHugeDiscCoversThePage) {
  Image page = blackImage(kScreenW, kScreenH);
  // The squared radius is about 1e14, far beyond a 32-bit int.
  fillCircle(page, 320, 240, 1e7, kBlue);
  EXPECT_EQ(countColour(page, kBlue), kScreenW * kScreenH);
}

// ---------------------------------------------------------------- grab and put

TEST(GfxGrab, TakesTheInclusiveRectangleOnlyWhenWhollyOnTheSource) {
  const Image page = numbered(kScreenW, kScreenH);
  struct Case {
    int x1, y1, x2, y2;
    bool taken;
  };
  // A rectangle with even one column or row off the source is refused, not cut down: 630 to 640
  // fails because the last column is 639.
  for (Case c : {Case{10, 20, 17, 26, true}, Case{17, 26, 10, 20, true}, Case{0, 0, 639, 479, true},
                 Case{639, 479, 639, 479, true}, Case{-1, 0, 5, 5, false}, Case{0, -1, 5, 5, false},
                 Case{630, 0, 640, 5, false}, Case{0, 470, 5, 480, false}, Case{700, 10, 710, 20, false}}) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    // Starts with a size and contents of its own, so a refused grab can be shown to leave it
    // untouched.
    Image dst = numbered(3, 2, 0x7000);
    const Image before = dst;
    grabImage(page, c.x1, c.y1, c.x2, c.y2, dst);
    if (!c.taken) {
      EXPECT_EQ(dst.width, 3);
      EXPECT_EQ(dst.pixels, before.pixels);
      continue;
    }
    // The corners may come in any order, so the first pixel taken is the one at the smaller x and
    // y.
    const int left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
    ASSERT_EQ(dst.width, std::abs(c.x2 - c.x1) + 1);
    ASSERT_EQ(dst.height, std::abs(c.y2 - c.y1) + 1);
    EXPECT_EQ(dst.pitch, (dst.width * 2 + 15) / 16 * 16);
    for (int y = 0; y < dst.height; ++y)
      for (int x = 0; x < dst.width; ++x) ASSERT_EQ(at(dst, x, y), at(page, left + x, top + y));
  }
}

TEST(GfxGrab, GrabbingAnImageIntoItselfKeepsThePart) {
  Image img = numbered(6, 6);
  const Image whole = img;
  // Source and target are the same Image, so the part has to be read before the target is resized
  // or overwritten.
  grabImage(img, 2, 1, 4, 3, img);
  ASSERT_EQ(img.width, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(at(img, x, y), at(whole, 2 + x, 1 + y));
}

TEST(GfxPut, TheThreeModes) {
  // Source: mask, red, 0x00FF; target under it: green everywhere.
  Image src = createImage(3, 1);
  row16(src, 0)[0] = kMask565;
  row16(src, 0)[1] = toRgb565(kRed);
  row16(src, 0)[2] = 0x00FF;
  const uint16_t g = toRgb565(kGreen);
  struct Case {
    PutMode mode;
    std::vector<uint16_t> want;
  };
  // Xor does not skip the mask pixel: it combines like any other value, giving 0x07E0 ^ 0xF81F =
  // 0xFFFF. Transparent leaves the green there, and Copy writes the mask itself.
  for (const Case& c : {Case{PutMode::Transparent, {g, toRgb565(kRed), 0x00FF}},
                        Case{PutMode::Copy, {kMask565, toRgb565(kRed), 0x00FF}},
                        Case{PutMode::Xor,
                             {static_cast<uint16_t>(g ^ kMask565), static_cast<uint16_t>(g ^ toRgb565(kRed)),
                              static_cast<uint16_t>(g ^ 0x00FF)}}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Image page = blackImage(5, 1);
    drawLine(page, 0, 0, 4, 0, kGreen, LineMode::Line);
    putImage(page, 1, 0, src, c.mode);
    // Columns 0 and 4 lie beside the three-pixel source and must stay green in each mode.
    EXPECT_EQ(
        (std::vector<uint16_t>{at(page, 0, 0), at(page, 1, 0), at(page, 2, 0), at(page, 3, 0), at(page, 4, 0)}),
        (std::vector<uint16_t>{g, c.want[0], c.want[1], c.want[2], g}));
  }
}

// The runs of a sprite with mask at row starts, ends and middles and one row all mask,
// put anywhere (inside, across every edge, off every side, half pixels, far off): the
// same pixels as the transparent put of the sprite itself.
TEST(GfxPut, OpaqueRunsPutExactlyAsTheTransparentPut) {
  Image sprite = numbered(9, 6);
  // Leaves two runs on row 1, columns 1 to 3 and 6 to 7. Row 3 below has none, and row 5 keeps
  // just columns 0 and 1.
  for (int x : {0, 4, 5, 8}) row16(sprite, 1)[x] = kMask565;
  for (int x = 0; x < 9; ++x) row16(sprite, 3)[x] = kMask565;
  for (int x = 2; x < 9; ++x) row16(sprite, 5)[x] = kMask565;
  const OpaqueRuns runs = opaqueRuns(sprite);
  struct Where {
    double x, y;
  };
  // The sprite is 9x6 and the target 20x12, so -9, 20, -6 and 12 are the first places where
  // nothing shows. (2.5, -0.5) rounds to (3, -1), and both puts must agree on that.
  for (Where p : {Where{3, 2}, Where{-4, 1}, Where{15, 3}, Where{2, -3}, Where{4, 9}, Where{-5, -4}, Where{16, 9},
                  Where{-9, 0}, Where{20, 0}, Where{0, -6}, Where{0, 12}, Where{2.5, -0.5}, Where{-1e9, 1e300}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    Image want = numbered(20, 12, 0x3000), got = want;
    putImage(want, p.x, p.y, sprite, PutMode::Transparent);
    putOpaqueRuns(got, p.x, p.y, runs);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(at(got, x, y), at(want, x, y)) << x << "," << y;
  }
  // And the runs alone give the sprite back, for whoever let the sprite go.
  const Image back = imageFromRuns(runs);
  ASSERT_EQ(back.width, sprite.width);
  ASSERT_EQ(back.height, sprite.height);
  for (int y = 0; y < sprite.height; ++y)
    for (int x = 0; x < sprite.width; ++x) ASSERT_EQ(at(back, x, y), at(sprite, x, y)) << x << "," << y;
}

TEST(GfxPut, XorTwiceRestoresTheTarget) {
  Image page = numbered(kScreenW, kScreenH);
  const Image before = page;
  Image sprite = numbered(33, 17, 0x5555);
  // Rounds to (100, 201), the whole-number position the second put uses, so both cover the same
  // pixels.
  putImage(page, 100.4, 200.6, sprite, PutMode::Xor);
  // Shows that the first put changed something; without this, two puts that did nothing would
  // pass.
  EXPECT_NE(page.pixels, before.pixels);
  putImage(page, 100, 201, sprite, PutMode::Xor);
  EXPECT_EQ(page.pixels, before.pixels);
}

TEST(GfxPut, ClearPageMakesEveryPixelBlack) {
  // The new page is full of the mask colour, so the black counted below can come only from
  // clearPage.
  Image page = createImage(kScreenW, kScreenH);
  clearPage(page);
  EXPECT_EQ(countColour(page, 0xFF000000), kScreenW * kScreenH);
}
