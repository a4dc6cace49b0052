/*
 * Draws the icon design on the game's work page from boxes, lines and artwork tiles, then copies
 * it out as 32-bit pixels enlarged by whole steps. Whatever the work page held before is lost.
 */
#include "frontend/window_icon.h"

#include "core/game.h"
#include "gfx/draw.h"

namespace {

constexpr uint32_t kPlate = 0xFF0B1830, kRim = 0xFF2E5C92;

// The 32x32 design on the page's top-left corner.
void drawDesign(Game& g, Image& page) {
  constexpr int n = kIconSize;
  clearPage(page);
  // The two plate boxes overlap as a cross, so only the four corner pixels keep the mask colour
  // and end up transparent.
  drawLine(page, 0, 0, n - 1, n - 1, kMaskArgb, LineMode::FilledBox);
  drawLine(page, 1, 0, n - 2, n - 1, kPlate, LineMode::FilledBox);
  drawLine(page, 0, 1, n - 1, n - 2, kPlate, LineMode::FilledBox);
  drawLine(page, 2, 0, n - 3, 0, kRim, LineMode::Line);
  drawLine(page, 2, n - 1, n - 3, n - 1, kRim, LineMode::Line);
  drawLine(page, 0, 2, 0, n - 3, kRim, LineMode::Line);
  drawLine(page, n - 1, 2, n - 1, n - 3, kRim, LineMode::Line);
  setPixel(page, 1, 1, kRim);
  setPixel(page, n - 2, 1, kRim);
  setPixel(page, 1, n - 2, kRim);
  setPixel(page, n - 2, n - 2, kRim);
  putImage(page, 7, 3, g.blockImages[kSquidLordTile], PutMode::Transparent);  // 18x9
  const Image& tile = g.blockImages[kFirstColourTile + 3];                    // cyan, 8x8
  // The tiles start at x = 3, 12 and 21, one pixel apart; the fourth sits below the middle one.
  for (int i = 0; i < 3; ++i) putImage(page, 3 + 9 * i, 14, tile, PutMode::Transparent);
  putImage(page, 12, 23, tile, PutMode::Transparent);
}

}  // namespace

std::vector<uint32_t> drawIcon(Game& g, int scale) {
  if (scale < 1) scale = 1;
  Image& page = workImage(g);
  drawDesign(g, page);
  const int n = kIconSize * scale;
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Integer division repeats design pixels: at scale 2, columns 0 and 1 both read design
      // column 0.
      const uint16_t p = row16(page, y / scale)[x / scale];
      px[static_cast<size_t>(y) * n + x] = p == kMask565 ? 0 : 0xFF000000u | widen565(p);
    }
  clearPage(page);
  return px;
}
