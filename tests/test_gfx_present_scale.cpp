// The page presented into a window of any size: enlarged by whole pixels it sits in the
// middle, and a band of changes from the page's first row or down to its last reaches the
// window whole at 2x, 3x and 4x; shrunk into a window smaller than the page, the picture
// keeps the page's proportions and fills the window one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/pixel_convert.h"

namespace {

constexpr int kW = 640, kH = 480;

uint32_t replicated(uint32_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// A window that shows only what it is sent, as the desktop's window surface does.
struct Window {
  int w, h;
  PictureRect p;
  std::vector<uint32_t> surface, shown;
  Window(int width, int height)
      : w(width),
        h(height),
        p(fitPicture(width, height, kW, kH)),
        surface(static_cast<size_t>(width) * height, 0xFF000000u),
        shown(surface) {}
  uint32_t* corner() { return surface.data() + static_cast<size_t>(p.y) * w + p.x; }
  void presentWhole(const std::vector<uint16_t>& page) {
    convertPicture(page.data(), nullptr, kW * 2, kW, kH, corner(), w * 4, p);
    shown = surface;
  }
  void presentChanges(const std::vector<uint16_t>& page, const std::vector<uint16_t>& before) {
    const WindowBand b =
        changedBand(p, convertPicture(page.data(), before.data(), kW * 2, kW, kH, corner(), w * 4, p));
    for (int y = b.y; y < b.y + b.h; ++y)
      std::copy_n(surface.begin() + static_cast<long>(y) * w + b.x, b.w,
                  shown.begin() + static_cast<long>(y) * w + b.x);
  }
  // Window pixels that are not the page enlarged in the middle, in black bars.
  long wrongPixels(const std::vector<uint16_t>& page) const {
    long wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = x - p.x, py = y - p.y;
        const bool inside = px >= 0 && py >= 0 && px < p.w && py < p.h;
        const uint32_t want = inside ? replicated(page[(py / p.factor) * kW + px / p.factor]) : 0xFF000000u;
        wrong += shown[static_cast<size_t>(y) * w + x] != want;
      }
    return wrong;
  }
};

std::vector<uint16_t> somePage() {
  std::vector<uint16_t> page(kW * kH);
  for (int i = 0; i < kW * kH; ++i) page[i] = static_cast<uint16_t>(i * 40503u + 7);
  return page;
}

TEST(PresentAtScale, BandsFromTheFirstRowAndToTheLastReachTheWindowWhole) {
  struct Size {
    int w, h, factor;
  };
  // Odd bars too: the picture is not always at an even place.
  const Size sizes[] = {{1280, 960, 2},  {1283, 965, 2},  {1920, 1440, 3},
                        {1925, 1447, 3}, {2560, 1920, 4}, {2563, 1925, 4}};
  struct Band {
    const char* what;
    int firstRow, lastRow, firstCol, lastCol;
  };
  const Band bands[] = {
      {"the first row alone", 0, 0, 0, 639},
      {"from the first row down", 0, 37, 100, 300},
      {"one run at the top left corner", 0, 0, 0, 7},
      {"the last row alone", 479, 479, 0, 639},
      {"up to the last row", 401, 479, 8, 15},
      {"one run at the bottom right corner", 479, 479, 632, 639},
      {"the whole page", 0, 479, 0, 639},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Window win(s.w, s.h);
    ASSERT_EQ(win.p.factor, s.factor);
    std::vector<uint16_t> page = somePage();
    win.presentWhole(page);
    ASSERT_EQ(win.wrongPixels(page), 0);
    for (const Band& b : bands) {
      std::vector<uint16_t> next = page;
      for (int y = b.firstRow; y <= b.lastRow; ++y)
        for (int x = b.firstCol; x <= b.lastCol; ++x) next[y * kW + x] ^= 0x5A5A;
      win.presentChanges(next, page);
      page = next;
      EXPECT_EQ(win.wrongPixels(page), 0) << b.what;
    }
  }
}

// Enlarged by whole pixels the picture stands in the middle: the bars either side differ
// by one pixel at most.
TEST(PresentAtScale, TheEnlargedPictureStandsInTheMiddle) {
  const int sizes[][2] = {{640, 480}, {641, 481}, {1283, 965}, {1920, 1080}, {1925, 1447}, {3000, 1921}};
  for (const auto& s : sizes) {
    const PictureRect p = fitPicture(s[0], s[1], kW, kH);
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    ASSERT_GE(p.factor, 1);
    EXPECT_EQ(p.w, kW * p.factor);
    EXPECT_EQ(p.h, kH * p.factor);
    const int left = p.x, right = s[0] - p.x - p.w, top = p.y, bottom = s[1] - p.y - p.h;
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_LE(std::abs(top - bottom), 1);
    EXPECT_LE(left, right);
    EXPECT_LE(top, bottom);
  }
}

// Smaller than the page: the picture is 4:3 to a pixel, as large as fits, touching two
// opposite edges of the window, in the middle of the other way; everything else is black.
TEST(PresentAtScale, AShrunkPictureKeepsThePagesProportions) {
  const int sizes[][2] = {{320, 240}, {400, 400}, {600, 300}, {639, 479}, {100, 700}, {639, 100}, {160, 479}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    Window win(s[0], s[1]);
    const PictureRect& p = win.p;
    EXPECT_LT(p.factor, 1);
    EXPECT_LE(std::abs(p.w * kH - p.h * kW), kW) << p.w << "x" << p.h;
    EXPECT_TRUE(p.w == s[0] || p.h == s[1]) << p.w << "x" << p.h;
    EXPECT_LE(p.w, s[0]);
    EXPECT_LE(p.h, s[1]);
    EXPECT_LE(std::abs(p.x - (s[0] - p.x - p.w)), 1);
    EXPECT_LE(std::abs(p.y - (s[1] - p.y - p.h)), 1);
    // The picture covers its place and nothing more.
    std::vector<uint16_t> white(kW * kH, 0xFFFF);
    win.presentWhole(white);
    long outside = 0, inside = 0;
    for (int y = 0; y < s[1]; ++y)
      for (int x = 0; x < s[0]; ++x) {
        const bool in = x >= p.x && y >= p.y && x < p.x + p.w && y < p.y + p.h;
        const uint32_t v = win.shown[static_cast<size_t>(y) * s[0] + x];
        if (in && v != 0xFFFFFFFFu) ++inside;
        if (!in && v != 0xFF000000u) ++outside;
      }
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
