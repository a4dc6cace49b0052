// Scaled and turned drawing: which target pixels a draw covers and which source pixel
// lands on each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "gfx/draw.h"
#include "gfx/image.h"
#include "gfx/scaled.h"

namespace {

constexpr uint16_t kBlack = 0;

// Every source pixel has its own colour (rows repeat every 240, and no code is black or
// the mask), so a target pixel tells where it came from.
uint16_t codeOf(int x, int y) { return static_cast<uint16_t>(1 + x + 256 * (y % 240)); }
Image codedSource(int w, int h) {
  Image img = createImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) row16(img, y)[x] = codeOf(x, y);
  return img;
}
int sourceX(uint16_t p) { return (p - 1) % 256; }
int sourceY(uint16_t p) { return (p - 1) / 256; }

struct Box {
  int x1 = 100000, y1 = 100000, x2 = -100000, y2 = -100000, count = 0;
};
Box written(const Image& t) {
  Box b;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (row16(t, y)[x] != kBlack) {
        b.x1 = std::min(b.x1, x);
        b.x2 = std::max(b.x2, x);
        b.y1 = std::min(b.y1, y);
        b.y2 = std::max(b.y2, y);
        ++b.count;
      }
  return b;
}

Image blackTarget(int w = 640, int h = 480) {
  Image t = createImage(w, h);
  clearPage(t);
  return t;
}

void draw(Image& t, int cx, int cy, const Image& src, float sx, float sy, float angle) {
  drawScaledRotated(&t, cx, cy, &src, sx, sy, angle, 0, skipMaskPixel, 0);
}

TEST(ScaledDraw, UnturnedTenByTenCoversEightColumnsAndTenRows) {
  const Image src = codedSource(10, 10);
  Image t = blackTarget();
  draw(t, 100, 100, src, 1.0f, 1.0f, 0.0f);
  const Box b = written(t);
  EXPECT_EQ(b.x1, 96);
  EXPECT_EQ(b.x2, 103);
  EXPECT_EQ(b.y1, 95);
  EXPECT_EQ(b.y2, 104);
  EXPECT_EQ(b.count, 80);
  // Columns step by 1.125 from 0, so 8 and 9 are never shown; rows step by 0.9, so
  // row 0 comes twice and row 9 never.
  const int wantX[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const int wantY[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 8; ++i) {
      const uint16_t p = row16(t, 95 + j)[96 + i];
      EXPECT_EQ(sourceX(p), wantX[i]) << i << "," << j;
      EXPECT_EQ(sourceY(p), wantY[j]) << i << "," << j;
    }
}

TEST(ScaledDraw, OddCentreRoundsTheSpanEdgesToEven) {
  const Image src = codedSource(10, 10);
  Image t = blackTarget();
  draw(t, 101, 100, src, 1.0f, 1.0f, 0.0f);
  const Box b = written(t);
  EXPECT_EQ(b.x1, 96);
  EXPECT_EQ(b.x2, 105);
}

TEST(ScaledDraw, RefusedDrawsLeaveTheTargetAlone) {
  const Image src = codedSource(10, 10);
  const Image thin = codedSource(1, 10);
  struct Case {
    const char* what;
    const Image* source;
    int targetW;
    float sx, sy;
  };
  const Case cases[] = {
      {"scale 0", &src, 640, 0.0f, 1.0f},
      {"negative scales", &src, 640, -1.0f, -3.0f},
      {"source one pixel wide", &thin, 640, 5.0f, 5.0f},
      {"target three pixels wide", &src, 3, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Image t = blackTarget(c.targetW, 480);
    draw(t, 1, 100, *c.source, c.sx, c.sy, 0.0f);
    EXPECT_EQ(written(t).count, 0) << c.what;
  }
  // Only one scale raised to 0.001: the corners still floor to two rows, so one row shows.
  {
    Image t = blackTarget();
    draw(t, 100, 100, src, 1.0f, -3.0f, 0.0f);
    const Box b = written(t);
    EXPECT_EQ(b.y1, 99);
    EXPECT_EQ(b.y2, 99);
  }
  Image t = blackTarget();
  drawScaledRotated(nullptr, 100, 100, &src, 1, 1, 0, 0, skipMaskPixel, 0);
  drawScaledRotated(&t, 100, 100, nullptr, 1, 1, 0, 0, skipMaskPixel, 0);
  // Nonsense numbers are refused rather than walked for ever.
  drawScaledRotated(&t, 100, 100, &src, 1e30f, 1e30f, 0, 0, skipMaskPixel, 0);
  drawScaledRotated(&t, 100, 100, &src, 1, 1, INFINITY, 0, skipMaskPixel, 0);
  drawScaledRotated(&t, 100, 100, &src, NAN, 1, 0, 0, skipMaskPixel, 0);
  Image palette = createImage(10, 10, 1);
  drawScaledRotated(&t, 100, 100, &palette, 1, 1, 0, 0, skipMaskPixel, 0);
  EXPECT_EQ(written(t).count, 0);
}

TEST(ScaledDraw, NegativeAngleIsBroughtIntoOneTurn) {
  const Image src = codedSource(12, 5);
  Image a = blackTarget(), b = blackTarget(), flat = blackTarget();
  draw(a, 200, 200, src, 3.0f, 2.0f, static_cast<float>(-M_PI / 2));
  draw(b, 200, 200, src, 3.0f, 2.0f, static_cast<float>(3 * M_PI / 2));
  draw(flat, 200, 200, src, 3.0f, 2.0f, 0.0f);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(a.pixels, flat.pixels);
  // A quarter turn back stands the 36x10 picture upright.
  const Box box = written(a);
  EXPECT_LT(box.x2 - box.x1, 12);
  EXPECT_GT(box.y2 - box.y1, 30);
}

TEST(ScaledDraw, RightClippedSpansStopBeforeTheLastColumn) {
  const Image src = codedSource(10, 4);
  Image t = blackTarget(20, 10);
  draw(t, 10, 5, src, 6.0f, 2.0f, 0.0f);
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(row16(t, y)[19], kBlack) << y;
  }
  EXPECT_NE(row16(t, 5)[18], kBlack);
  EXPECT_NE(row16(t, 5)[0], kBlack);
}

TEST(ScaledDraw, LeftClippedSpansStartAtTheTexelTheyWouldHaveReached) {
  // 16 texels over a 64-pixel span starting 12 pixels off the left edge: the first
  // pixel shown is texel floor(12 * 15/64) = 2, and the span still ends at 51.
  const Image src = codedSource(16, 4);
  Image t = blackTarget();
  draw(t, 20, 50, src, 4.0f, 1.0f, 0.0f);
  EXPECT_EQ(sourceX(row16(t, 50)[0]), 2);
  EXPECT_NE(row16(t, 50)[51], kBlack);
  EXPECT_EQ(row16(t, 50)[52], kBlack);
  EXPECT_EQ(sourceX(row16(t, 50)[51]), 13);  // 2 + 51 integer steps of 23438/100000
}

TEST(ScaledDraw, MaskPixelsOfTheSourceLeaveTheTargetAsItWas) {
  Image src = codedSource(4, 4);
  row16(src, 1)[1] = kMask565;
  Image t = createImage(40, 40);
  drawLine(t, 0, 0, 39, 39, 0xFF00FF00, LineMode::FilledBox);
  draw(t, 20, 20, src, 5.0f, 5.0f, 0.0f);
  std::set<uint16_t> seen;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) seen.insert(row16(t, y)[x]);
  EXPECT_TRUE(seen.count(0x07E0));
  EXPECT_FALSE(seen.count(kMask565));
  // Without a combine, transparent 0 copies the mask and transparent 1 skips it.
  Image copy = blackTarget(40, 40);
  drawScaledRotated(&copy, 20, 20, &src, 5.0f, 5.0f, 0.0f, 0, nullptr, 0);
  Image skip = blackTarget(40, 40);
  drawScaledRotated(&skip, 20, 20, &src, 5.0f, 5.0f, 0.0f, 1, nullptr, 0);
  int masks = 0, differ = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      masks += row16(copy, y)[x] == kMask565;
      differ += row16(copy, y)[x] != row16(skip, y)[x];
    }
  EXPECT_GT(masks, 0);
  EXPECT_EQ(masks, differ);
}

TEST(SkipMaskPixel, ComparesOnlyTheLow24Bits) {
  EXPECT_EQ(skipMaskPixel(0xFFFF00FF, 0xFF123456, 0), 0xFF123456u);
  EXPECT_EQ(skipMaskPixel(0x00FF00FF, 0xFF123456, 7), 0xFF123456u);
  EXPECT_EQ(skipMaskPixel(0xFFFF00FE, 0xFF123456, 0), 0xFFFF00FEu);
  EXPECT_EQ(skipMaskPixel(0xFF000000, 0xFF123456, 0), 0xFF000000u);
}

// A combine sees both colours widened by bit replication and its result is narrowed.
TEST(ScaledDraw, CombineGetsWidenedColoursAndItsParameter) {
  static std::vector<uint32_t> sources;
  static std::vector<int32_t> params;
  sources.clear();
  params.clear();
  auto spy = [](uint32_t s, uint32_t, int32_t p) -> uint32_t {
    sources.push_back(s);
    params.push_back(p);
    return 0xFFFFFFFF;
  };
  Image src = createImage(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) row16(src, y)[x] = 0x8410;  // R 16, G 32, B 16
  Image t = blackTarget(20, 20);
  drawScaledRotated(&t, 10, 10, &src, 4.0f, 4.0f, 0.0f, 0, spy, 42);
  ASSERT_FALSE(sources.empty());
  for (uint32_t s : sources) EXPECT_EQ(s, 0xFF848284u);
  for (int32_t p : params) EXPECT_EQ(p, 42);
  EXPECT_EQ(row16(t, 10)[10], 0xFFFF);
}

// skipMaskPixel has a quick path; any other combine goes through widening and
// narrowing. Both must give the same page for every kind of draw.
uint32_t slowSkipMask(uint32_t s, uint32_t d, int32_t) { return (s & 0xFFFFFF) == 0xFF00FF ? d : s; }

TEST(ScaledDraw, QuickMaskPathMatchesTheGeneralCombine) {
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int i = 0; i < 300; ++i) {
    const int w = 2 + next(60), h = 2 + next(30);
    Image src = codedSource(w, h);
    for (int k = 0; k < w * h / 4; ++k) row16(src, next(h))[next(w)] = kMask565;
    const int cx = next(800) - 80, cy = next(600) - 60;
    const float sx = 0.2f + static_cast<float>(next(700)) / 100.0f,
                sy = 0.2f + static_cast<float>(next(700)) / 100.0f;
    const float angle = i % 3 == 0 ? 0.0f : static_cast<float>(next(700)) / 100.0f - 1.0f;
    Image a = blackTarget(), b = blackTarget();
    drawScaledRotated(&a, cx, cy, &src, sx, sy, angle, 0, skipMaskPixel, 0);
    drawScaledRotated(&b, cx, cy, &src, sx, sy, angle, 0, slowSkipMask, 0);
    ASSERT_EQ(a.pixels, b.pixels) << "draw " << i;
  }
}

// The turned draws of the artwork build, and some near misses, stay on the target and
// read only source pixels (also checked under the sanitizer build).
TEST(ScaledDraw, TurnedDrawsStayInsideTargetAndSource) {
  struct Case {
    int w, h, cx, cy;
    float sx, sy, angle;
  };
  const Case cases[] = {
      {201, 201, 130, 300, 6.0f, 6.0f, 4.71f},   {16, 8, 48, 211, 32.0f, 12.0f, 1.5707965f},
      {200, 480, 0, 240, 1.0f, 1.0f, 3.141593f}, {11, 10, 8, 8, 2.0f, 2.0f, 0.0f},
      {18, 9, 639, 479, 3.0f, 3.0f, 0.7f},       {201, 18, 320, 240, 5.0f, 5.0f, -2.5f},
      {30, 30, 320, 240, 0.5f, 40.0f, 6.2f},
  };
  for (const Case& c : cases) {
    const Image src = codedSource(c.w, c.h);
    Image t = blackTarget();
    const size_t bytes = t.pixels.size();
    draw(t, c.cx, c.cy, src, c.sx, c.sy, c.angle);
    EXPECT_EQ(t.pixels.size(), bytes);
    const Box b = written(t);
    EXPECT_GT(b.count, 0) << c.w << "x" << c.h;
    EXPECT_LT(b.x2, 639) << c.w << "x" << c.h;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        const uint16_t p = row16(t, y)[x];
        if (p == kBlack) continue;
        ASSERT_LT(sourceX(p), c.w) << x << "," << y;
        ASSERT_LT(sourceY(p), std::min(c.h, 240)) << x << "," << y;
      }
  }
}

}  // namespace
