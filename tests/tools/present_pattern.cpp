// Shows a known page through the real SdlHost, for the end-to-end check that a screenshot
// of the window is the page pixel for pixel (after truncation to RGB565).
//   present_pattern show DRIVER FACTOR PAGE_FILE   presents until asked to quit; writes the
//                                                  page (640x480 little-endian RGB565);
//                                                  brings it in by changes once PAGE_FILE.go
//                                                  exists, then makes PAGE_FILE.done
//   present_pattern compare PAGE_FILE SHOT_RGB W H FACTOR
//                                                  SHOT_RGB: raw 8-bit RGB of the window;
//                                                  the page factor times its size in the
//                                                  middle, black around; exit 0 when so
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/sdl_host.h"

namespace {

constexpr int kW = 640, kH = 480;

// Every RGB565 value at least four times, neighbours far apart.
std::vector<uint16_t> patternPage() {
  std::vector<uint16_t> page(kW * kH);
  for (uint32_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint16_t>(i * 40503u);
  return page;
}

int show(const char* driver, int factor, const char* pageFile) {
  const std::vector<uint16_t> page = patternPage();
  std::ofstream(pageFile, std::ios::binary).write(reinterpret_cast<const char*>(page.data()), page.size() * 2);
  SdlHost host(std::strcmp(driver, "auto") == 0 ? nullptr : driver);
  if (!host.openScreen(false)) {
    std::fprintf(stderr, "present_pattern: no window\n");
    return 1;
  }
  // The first window fits the screen; the pattern wants its own size.
  host.setWindowSize(kW * factor, kH * factor);
  std::printf("%s\n", host.rendererName().c_str());
  std::fflush(stdout);
  // First a page that differs from the pattern in every third run of 8 pixels and in two
  // bands of whole rows, one in the middle and one down to the last row. Once the window
  // has settled (the test makes PAGE_FILE.go) the pattern comes back in three pages, each
  // told the page before: the middle band, the bottom band, the scattered runs (rows 0 to
  // 439). The screen is right only if every run that changed was sent, and every window
  // row of each band down to its last. PAGE_FILE.done says they have been presented.
  std::vector<uint16_t> before = page;
  for (size_t i = 0; i < before.size(); i += 24) std::fill_n(before.begin() + static_cast<long>(i), 8, uint16_t{0});
  const auto band = [](std::vector<uint16_t>& to, const std::vector<uint16_t>& from, int first, int last,
                       uint16_t x) {
    for (int i = first * kW; i < (last + 1) * kW; ++i) to[i] = from[i] ^ x;
  };
  band(before, page, 200, 239, 0xA5A5);
  band(before, page, 440, 479, 0x5A5A);
  std::vector<uint16_t> middleBack = before, bottomBack;
  band(middleBack, page, 200, 239, 0);
  bottomBack = middleBack;
  band(bottomBack, page, 440, 479, 0);
  const std::string go = std::string(pageFile) + ".go", done = std::string(pageFile) + ".done";
  bool shown = false;
  while (!host.closeRequested()) {
    host.sleepMs(20);
    host.pumpEvents();
    if (shown) {
      host.presentChanges(page.data(), page.data(), kW * 2);
    } else if (!std::filesystem::exists(go)) {
      host.present(before.data(), kW * 2);  // whole, while the window is mapped and moved
    } else {
      host.presentChanges(middleBack.data(), before.data(), kW * 2);
      host.presentChanges(bottomBack.data(), middleBack.data(), kW * 2);
      host.presentChanges(page.data(), bottomBack.data(), kW * 2);
      std::ofstream{done};
      shown = true;
    }
  }
  return 0;
}

int compare(const char* pageFile, const char* shotFile, int w, int h, int factor) {
  std::ifstream pf(pageFile, std::ios::binary), sf(shotFile, std::ios::binary);
  const std::vector<char> pageBytes((std::istreambuf_iterator<char>(pf)), {});
  const std::vector<char> shot((std::istreambuf_iterator<char>(sf)), {});
  if (pageBytes.size() != kW * kH * 2u || shot.size() != static_cast<size_t>(w) * h * 3) {
    std::fprintf(stderr, "compare: sizes %zu / %zu\n", pageBytes.size(), shot.size());
    return 1;
  }
  std::vector<uint16_t> page(kW * kH);
  std::memcpy(page.data(), pageBytes.data(), pageBytes.size());
  const int x0 = (w - kW * factor) / 2, y0 = (h - kH * factor) / 2;
  long wrong = 0, wrongBars = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(&shot[(static_cast<size_t>(y) * w + x) * 3]);
      const int px = x - x0, py = y - y0;
      if (px < 0 || py < 0 || px >= kW * factor || py >= kH * factor) {
        if (p[0] | p[1] | p[2]) ++wrongBars;
        continue;
      }
      const uint16_t got = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
      const uint16_t want = page[(py / factor) * kW + px / factor];
      if (got != want) {
        if (wrong < 5) std::fprintf(stderr, "at %d,%d: %04X, page %04X\n", x, y, got, want);
        ++wrong;
      }
    }
  }
  std::printf("%ld pixels differ, %ld bar pixels not black\n", wrong, wrongBars);
  return wrong == 0 && wrongBars == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "show") == 0) return show(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc == 7 && std::strcmp(argv[1], "compare") == 0)
    return compare(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
  std::fprintf(stderr, "usage: see the top of present_pattern.cpp\n");
  return 2;
}
