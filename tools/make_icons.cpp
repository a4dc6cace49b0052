// Draws the desktop icon from the game's own artwork: the squid lord above a T piece on
// a dark plate, designed at 32x32 and enlarged by whole pixels so it stays crisp.
//
//   make_icons BUILD_DIR OUT_PREFIX [SIZE...]   writes OUT_PREFIX-SIZE.png for each SIZE, a
//                                               multiple of 32 (32, 64 and 128 when none is given)
//
// BUILD_DIR holds graphics/graphics.bmp; the tool fails when it cannot read it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/startup.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "platform/scripted/scripted_host.h"
#include "tools/png_file.h"

namespace {

constexpr int kSize = 32;
constexpr uint32_t kPlate = 0xFF0B1830, kRim = 0xFF2E5C92;

// The 32x32 design on the work page's top-left corner.
void drawIcon(Game& g, Image& page) {
  clearPage(page);
  drawLine(page, 0, 0, kSize - 1, kSize - 1, kMaskArgb, LineMode::FilledBox);
  drawLine(page, 1, 0, kSize - 2, kSize - 1, kPlate, LineMode::FilledBox);
  drawLine(page, 0, 1, kSize - 1, kSize - 2, kPlate, LineMode::FilledBox);
  drawLine(page, 2, 0, kSize - 3, 0, kRim, LineMode::Line);
  drawLine(page, 2, kSize - 1, kSize - 3, kSize - 1, kRim, LineMode::Line);
  drawLine(page, 0, 2, 0, kSize - 3, kRim, LineMode::Line);
  drawLine(page, kSize - 1, 2, kSize - 1, kSize - 3, kRim, LineMode::Line);
  setPixel(page, 1, 1, kRim);
  setPixel(page, kSize - 2, 1, kRim);
  setPixel(page, 1, kSize - 2, kRim);
  setPixel(page, kSize - 2, kSize - 2, kRim);
  putImage(page, 7, 3, g.blockImages[23], PutMode::Transparent);  // the squid lord, 18x9
  const Image& tile = g.blockImages[6];                           // cyan, 8x8
  for (int i = 0; i < 3; ++i) putImage(page, 3 + 9 * i, 14, tile, PutMode::Transparent);
  putImage(page, 12, 23, tile, PutMode::Transparent);
}

bool writeScaled(const Image& page, int scale, const std::string& path) {
  const int n = kSize * scale;
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const uint16_t p = row16(page, y / scale)[x / scale];
      px[static_cast<size_t>(y) * n + x] = p == kMask565 ? 0 : 0xFF000000u | widen565(p);
    }
  return writePng(path, n, n, px);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {32, 64, 128};
  bool sizesOk = argc >= 3;
  for (int size : sizes) sizesOk = sizesOk && size > 0 && size % kSize == 0;
  if (!sizesOk) {
    std::fprintf(stderr, "usage: make_icons BUILD_DIR OUT_PREFIX [SIZE...] (sizes multiples of %d)\n", kSize);
    return 2;
  }
  const std::string prefix = argv[2];
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  ScriptedHost host;
  Game g{host};
  if (!loadSheet(g)) {
    std::fprintf(stderr, "make_icons: cannot read %s/graphics/graphics.bmp\n", argv[1]);
    return 1;
  }
  if (!startUp(g)) return 1;
  Image& page = workImage(g);
  drawIcon(g, page);
  for (int size : sizes) {
    const std::string path = prefix + "-" + std::to_string(size) + ".png";
    if (!writeScaled(page, size / kSize, path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
