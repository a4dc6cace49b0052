// The page's RGB565 pixels widened to 32 bits for the screen: exact bit replication for
// every value, through the fast row converter and the scaled copies built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/pixel_convert.h"

namespace {

// Bit replication written out by channel, independent of the code under test.
uint32_t replicated(uint32_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

std::vector<uint16_t> everyValue() {
  std::vector<uint16_t> v(65536);
  for (uint32_t i = 0; i < 65536; ++i) v[i] = static_cast<uint16_t>(i);
  return v;
}

TEST(PixelConvert, EveryValueIsBitReplicatedFullRange) {
  const std::vector<uint16_t> all = everyValue();
  // 65,535 of them in one row (not a multiple of 8), so the scalar tail runs too.
  std::vector<uint32_t> fast(65536), plain(65536);
  convertRow565ToArgb(all.data(), fast.data(), 65535);
  convertRow565ToArgb(all.data() + 65535, fast.data() + 65535, 1);
  convertRow565ToArgbScalar(all.data(), plain.data(), 65536);
  int wrong = 0;
  for (uint32_t i = 0; i < 65536; ++i) {
    if (fast[i] != replicated(i) || plain[i] != replicated(i) || expand565ToArgb(i) != replicated(i)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(fast[0x0000], 0xFF000000u);
  EXPECT_EQ(fast[0xFFFF], 0xFFFFFFFFu);
  EXPECT_EQ(fast[0x07E0], 0xFF00FF00u);  // green 63 is 255, not 252
  EXPECT_EQ(fast[0xF800], 0xFFFF0000u);
  EXPECT_EQ(fast[0x001F], 0xFF0000FFu);
  // Truncating back recovers every value, which is how screenshots are compared.
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint32_t c = fast[i];
    const uint32_t back = ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
    if (back != i) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PixelConvert, WidenedRowsRepeatEachPixel) {
  const std::vector<uint16_t> all = everyValue();
  for (int factor : {1, 2, 3, 4}) {
    for (int count : {1, 7, 8, 9, 640, 1001}) {
      std::vector<uint32_t> out(static_cast<size_t>(count) * factor + 1, 0x12345678u);
      convertRow565ToArgbWidened(all.data() + 40000, out.data(), count, factor);
      for (int i = 0; i < count * factor; ++i)
        ASSERT_EQ(out[i], replicated(40000 + i / factor))
            << "factor " << factor << " count " << count << " at " << i;
      EXPECT_EQ(out.back(), 0x12345678u) << "wrote past the row";
    }
  }
}

// A 9x3 picture with a padded source pitch into a padded 32-bit one.
TEST(PixelConvert, ScaledPictureConvertsEachRowOnceAndRepeatsIt) {
  const int w = 9, h = 3, srcPitchPx = 12;
  std::vector<uint16_t> src(srcPitchPx * h, 0xDEAD);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src[y * srcPitchPx + x] = static_cast<uint16_t>(0x1234 * (y + 1) + 977 * x);
  for (int factor : {1, 2, 3}) {
    const int dstPitchPx = w * factor + 5;
    std::vector<uint32_t> dst(static_cast<size_t>(dstPitchPx) * h * factor, 7u);
    convertScaled565ToArgb(src.data(), srcPitchPx * 2, w, h, dst.data(), dstPitchPx * 4, factor);
    for (int y = 0; y < h * factor; ++y) {
      for (int x = 0; x < dstPitchPx; ++x) {
        const uint32_t want = x < w * factor ? replicated(src[(y / factor) * srcPitchPx + x / factor]) : 7u;
        ASSERT_EQ(dst[y * dstPitchPx + x], want) << "factor " << factor << " at " << x << "," << y;
      }
    }
  }
}

TEST(PixelConvert, ResizedPictureTakesTheNearestPixelAtOrBefore) {
  const int w = 8, h = 4;
  std::vector<uint16_t> src(w * h);
  for (int i = 0; i < w * h; ++i) src[i] = static_cast<uint16_t>(i * 2017);
  std::vector<uint32_t> dst(5 * 3);
  convertResized565ToArgb(src.data(), w * 2, w, h, dst.data(), 5 * 4, 5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst[y * 5 + x], replicated(src[(y * h / 3) * w + x * w / 5]));
}

}  // namespace

namespace {

// A screen that shows the page before; the new page differs in a few scattered pixels
// (one at a row's last pixel, runs crossing 8-pixel groups, one deep in the second block
// of 32): after the partial conversion the screen is exactly the full conversion, and
// the changed rows are named.
TEST(PixelConvert, ChangedRunsAloneBringTheScreenUpToDate) {
  const int w = 75, h = 6, pitchPx = 80;
  std::vector<uint16_t> before(pitchPx * h), now;
  for (int i = 0; i < pitchPx * h; ++i) before[i] = static_cast<uint16_t>(i * 40503u);
  now = before;
  now[1 * pitchPx + 74] ^= 0x0821;  // the last, partial group of row 1
  now[3 * pitchPx + 6] ^= 1;        // a run across two groups of row 3
  now[3 * pitchPx + 9] ^= 0xF800;
  now[4 * pitchPx + 50] ^= 0x07E0;  // the third run of the second block
  for (int factor : {1, 2, 3}) {
    const int dstPitchPx = w * factor + 3;
    std::vector<uint32_t> screen(static_cast<size_t>(dstPitchPx) * h * factor, 0u), want = screen;
    convertScaled565ToArgb(before.data(), pitchPx * 2, w, h, screen.data(), dstPitchPx * 4, factor);
    convertScaled565ToArgb(now.data(), pitchPx * 2, w, h, want.data(), dstPitchPx * 4, factor);
    const ChangedRows rows =
        convertChanged565ToArgb(now.data(), before.data(), pitchPx * 2, w, h, screen.data(), dstPitchPx * 4, factor);
    EXPECT_EQ(screen, want) << "factor " << factor;
    EXPECT_EQ(rows.first, 1) << "factor " << factor;
    EXPECT_EQ(rows.last, 4) << "factor " << factor;
    const ChangedRows none =
        convertChanged565ToArgb(now.data(), now.data(), pitchPx * 2, w, h, screen.data(), dstPitchPx * 4, factor);
    EXPECT_EQ(none.first, -1);
  }
}

}  // namespace

namespace {

// A window shows only what it is sent: the page is converted into the window's surface,
// and only the band changedBand names is sent on, as the desktop's window surface does.
// At every whole scale, bands of changes in the middle of the page and down to its last
// row (a single run of 8 at its very end last) leave the window exactly the page,
// enlarged, in black bars.
TEST(PixelConvert, EveryChangedBandReachesTheWindowAtEveryScale) {
  constexpr int kW = 640, kH = 480;
  struct Case {
    int windowW, windowH, factor;
  };
  const Case cases[] = {{640, 480, 1}, {1920, 1080, 2}, {1920, 1440, 3}, {2600, 1950, 4}};
  struct Change {
    int firstRow, lastRow, firstCol, lastCol;
  };
  const Change changes[] = {{200, 239, 0, 639}, {440, 479, 0, 639}, {479, 479, 632, 639}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
    const PictureRect p = fitPicture(c.windowW, c.windowH, kW, kH);
    ASSERT_EQ(p.factor, c.factor);
    std::vector<uint16_t> page(kW * kH);
    for (int i = 0; i < kW * kH; ++i) page[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<uint32_t> surface(static_cast<size_t>(c.windowW) * c.windowH, 0xFF000000u), window = surface;
    uint32_t* corner = surface.data() + static_cast<size_t>(p.y) * c.windowW + p.x;
    const int pitch = c.windowW * 4;
    convertPicture(page.data(), nullptr, kW * 2, kW, kH, corner, pitch, p);
    window = surface;
    for (const Change& ch : changes) {
      SCOPED_TRACE(testing::Message() << "rows " << ch.firstRow << ".." << ch.lastRow);
      std::vector<uint16_t> next = page;
      for (int y = ch.firstRow; y <= ch.lastRow; ++y)
        for (int x = ch.firstCol; x <= ch.lastCol; ++x) next[y * kW + x] ^= 0xA5A5;
      const WindowBand b =
          changedBand(p, convertPicture(next.data(), page.data(), kW * 2, kW, kH, corner, pitch, p));
      for (int y = b.y; y < b.y + b.h; ++y)
        std::copy_n(surface.begin() + static_cast<long>(y) * c.windowW + b.x, b.w,
                    window.begin() + static_cast<long>(y) * c.windowW + b.x);
      page = next;
      long wrong = 0;
      int firstX = -1, firstY = -1;
      for (int y = 0; y < c.windowH; ++y)
        for (int x = 0; x < c.windowW; ++x) {
          const int px = x - p.x, py = y - p.y;
          const bool inside = px >= 0 && py >= 0 && px < p.w && py < p.h;
          const uint32_t want = inside ? replicated(page[(py / c.factor) * kW + px / c.factor]) : 0xFF000000u;
          if (window[static_cast<size_t>(y) * c.windowW + x] != want && wrong++ == 0) firstX = x, firstY = y;
        }
      EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
    }
  }
}

}  // namespace
