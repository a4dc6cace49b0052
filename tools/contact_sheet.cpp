// Builds the artwork exactly as start-up does and writes it out for judging by eye:
//
//   contact_sheet [prefix]        (run in the build folder, beside graphics/)
//
// writes prefix_tiles.png (tiles, sprites, font), prefix_labels.png, prefix_large.png
// (backdrop and side panels), each Image enlarged three times on grey, and mocks of
// the menu, the campaign and the classic play screens at twice their size. Files are
// written as PPM and turned into PNG with ImageMagick's convert when it is there.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/startup.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/scaled.h"
#include "gfx/scripted_host.h"

namespace {

struct Canvas {
  int w, h;
  std::vector<uint32_t> px;  // 0x00RRGGBB
  Canvas(int width, int height, uint32_t bg) : w(width), h(height), px(static_cast<size_t>(width) * height, bg) {}
  void set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
};

// Draws img enlarged by `scale`; mask pixels are left out so the background shows.
void blit(Canvas& cv, const Image& img, int x0, int y0, int scale) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint16_t p = row16(img, y)[x];
      if (p == kMask565) continue;
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i) cv.set(x0 + x * scale + i, y0 + y * scale + j, widen565(p));
    }
}

// A small frame around each Image's full extent, so its size shows.
void frame(Canvas& cv, int x0, int y0, int w, int h) {
  for (int x = x0 - 1; x <= x0 + w; ++x) {
    cv.set(x, y0 - 1, 0x606060);
    cv.set(x, y0 + h, 0x606060);
  }
  for (int y = y0 - 1; y <= y0 + h; ++y) {
    cv.set(x0 - 1, y, 0x606060);
    cv.set(x0 + w, y, 0x606060);
  }
}

void save(const Canvas& cv, const std::string& name) {
  const std::string ppm = name + ".ppm";
  FILE* f = std::fopen(ppm.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", ppm.c_str());
    return;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", cv.w, cv.h);
  for (uint32_t c : cv.px) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                  static_cast<unsigned char>(c)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
  const std::string cmd = "convert '" + ppm + "' '" + name + ".png' 2>/dev/null && rm -f '" + ppm + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "contact_sheet: left %s (no convert)\n", ppm.c_str());
}

// Lays Images out in rows, three times enlarged.
struct Shelf {
  Canvas& cv;
  int x = 12, y = 12, rowH = 0;
  void add(const Image& img, int scale = 3) {
    const int w = img.width * scale, h = img.height * scale;
    if (x + w + 12 > cv.w) newRow();
    frame(cv, x, y, w, h);
    blit(cv, img, x, y, scale);
    x += w + 12;
    rowH = std::max(rowH, h);
  }
  void newRow() {
    x = 12;
    y += rowH + 16;
    rowH = 0;
  }
};

void pageToCanvas(const Image& page, const std::string& name) {
  Canvas cv(page.width * 2, page.height * 2, 0);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const uint32_t c = widen565(row16(page, y)[x]);
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) cv.set(2 * x + i, 2 * y + j, c);
    }
  save(cv, name);
}

int cellLeft(int col) { return 329 + (col - 1 - 25) * 9; }
int cellTop(int row) { return 40 + row * 9; }

void mockMenu(Game& g, const std::string& prefix) {
  Image& page = workImage(g);
  clearPage(page);
  putImage(page, 105, 61, g.labelImages[9], PutMode::Transparent);
  putImage(page, -40, 50, g.backdropImage, PutMode::Transparent);
  drawText(page, 490, 471, "VER.0.9 - K.W. NOV 07", g.font, 1, 1);
  for (int i = 1; i <= 5; ++i) {
    const float zoom = i == 2 ? 2.04f : 1.0f;
    drawScaledRotated(&page, static_cast<int32_t>(std::nearbyint(93.0 * zoom + 370)), 181 + 20 * i,
                      &g.labelImages[i], zoom, zoom, 0.0f, 0, skipMaskPixel, 0);
  }
  pageToCanvas(page, prefix + "_menu");
}

void mockCampaign(Game& g, const std::string& prefix) {
  Image& page = workImage(g);
  clearPage(page);
  // The panels as the game frame scrolls them, 100 frames in.
  putImage(page, 0, -100, g.sidePanelImages[1], PutMode::Transparent);
  putImage(page, 0, 380, g.sidePanelImages[1], PutMode::Transparent);
  putImage(page, 540, -100, g.sidePanelImages[2], PutMode::Transparent);
  putImage(page, 540, 380, g.sidePanelImages[2], PutMode::Transparent);
  drawText(page, 70, 200, "SCORE: 01200", g.font, 1, 1);
  drawText(page, 70, 210, "LINES CLEARED:8", g.font, 1, 1);
  drawText(page, 70, 220, "INVADING: ZORBA", g.font, 1, 1);
  drawText(page, 280, 450, "PRESS ENTER TO SKIP", g.font, 1, 1);
  drawText(page, 100, 20, "!\"#$%&'()*+,-./0123456789:;<=>?@", g.font, 1, 1);
  drawText(page, 100, 30, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ ->> 100%", g.font, 1, 1);
  const uint32_t dark = 0xFF102030;
  for (int row = 20; row <= 36; ++row)
    for (int col = 6; col <= 45; ++col) {
      drawLine(page, cellLeft(col), cellTop(row), cellLeft(col) + 8, cellTop(row) + 8, dark, LineMode::FilledBox);
      if (row >= 30 && (col * 7 + row * 3) % 11 != 0)
        putImage(page, cellLeft(col), cellTop(row), g.blockImages[1], PutMode::Transparent);
    }
  // One piece of each colour in both styles, a bomb and a blast.
  for (int c = 0; c < 7; ++c) {
    const int col = 8 + c * 5, row = 22;
    putImage(page, cellLeft(col), cellTop(row), g.blockImages[3 + c], PutMode::Transparent);
    putImage(page, cellLeft(col + 1), cellTop(row), g.blockImages[3 + c], PutMode::Transparent);
    putImage(page, cellLeft(col), cellTop(row + 1), g.blockImages[3 + c], PutMode::Transparent);
    putImage(page, cellLeft(col + 1), cellTop(row + 1), g.blockImages[3 + c], PutMode::Transparent);
    putImage(page, cellLeft(col), cellTop(row + 3), g.blockImages[10 + c], PutMode::Transparent);
    putImage(page, cellLeft(col + 1), cellTop(row + 3), g.blockImages[10 + c], PutMode::Transparent);
    putImage(page, cellLeft(col), cellTop(row + 4), g.blockImages[10 + c], PutMode::Transparent);
    putImage(page, cellLeft(col + 1), cellTop(row + 4), g.blockImages[10 + c], PutMode::Transparent);
  }
  putImage(page, cellLeft(20), cellTop(15), g.blockImages[17], PutMode::Transparent);
  putImage(page, cellLeft(21), cellTop(15), g.blockImages[17], PutMode::Transparent);
  putImage(page, cellLeft(26), cellTop(15), g.blockImages[18], PutMode::Transparent);
  drawScaledRotated(&page, 500, 200, &g.blockImages[23], 3.0f, 3.0f, 0.0f, 0, skipMaskPixel, 0);
  drawScaledRotated(&page, 360, 397, &g.labelImages[7], 3.0f, 3.0f, 0.0f, 0, skipMaskPixel, 0);
  pageToCanvas(page, prefix + "_campaign");
}

void mockClassic(Game& g, const std::string& prefix) {
  Image& page = workImage(g);
  clearPage(page);
  const int p = 17;
  auto left = [&](int col) { return 180 + (col - 1 - 5) * p; };
  auto top = [&](int row) { return 80 + row * p; };
  drawLine(page, 180 - 5 * p - 2, 80 + 16 - 1, 180 + 5 * p + 2, 80 + 20 * p + 16 + 3, 0xFF101838, LineMode::FilledBox);
  for (int row = 1; row <= 20; ++row)
    for (int col = 1; col <= 10; ++col) {
      drawLine(page, left(col), top(row), left(col) + 16, top(row) + 16, 0xFF101838, LineMode::FilledBox);
      drawLine(page, left(col), top(row), left(col) + 16, top(row) + 16, 0xFF283868, LineMode::Box);
      int tile = 0;
      if (row >= 15 && (col + row) % 7 != 0) tile = 1;
      if (row >= 3 && row <= 9 && col <= 9) tile = (col <= 7 ? 2 + col : 0);
      if (row >= 3 && row <= 9 && col <= 7 && row >= 6) tile = 9 + col;
      if (tile) putImage(page, left(col), top(row), g.classicBlockImages[tile], PutMode::Transparent);
    }
  drawText(page, 385, 40, "H I G H  S C O R E S", g.font, 1, 1);
  drawText(page, 405, 280, "SCORE: 4120", g.font, 1, 1);
  drawText(page, 145, 12, "NEXT PIECE:", g.font, 1, 1);
  drawScaledRotated(&page, 598, 430, &g.labelImages[8], 2.0f, 2.0f, 0.0f, 0, skipMaskPixel, 0);
  putImage(page, 240, 105 + 250, g.labelImages[11], PutMode::Transparent);
  putImage(page, 233, 128 + 300, g.labelImages[10], PutMode::Transparent);
  pageToCanvas(page, prefix + "_classic");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = argc > 1 ? argv[1] : "contact_sheet";
  ScriptedHost host;
  Game g{host};
  loadSheet(g);
  for (auto& page : g.screen.pages) {
    page = createImage(kScreenW, kScreenH);
    clearPage(page);
  }
  g.screen.open = true;
  createImageSlots(g);
  g.gs.viewOffsetX = 0;
  g.gs.viewOffsetY = 0;
  buildArtwork(g);

  const uint32_t grey = 0x909090;
  {
    Canvas cv(1500, 900, grey);
    Shelf s{cv};
    s.add(g.sheetImage, 4);
    s.newRow();
    for (int i = 1; i <= 26; ++i) s.add(g.blockImages[i], i <= 16 ? 6 : 4);
    s.newRow();
    for (int i = 1; i <= 20; ++i) s.add(g.classicBlockImages[i]);
    s.newRow();
    for (int i = 0; i < 64; ++i) s.add(g.font.glyphs[i], 3);
    save(cv, prefix + "_tiles");
  }
  {
    Canvas cv(1300, 1150, grey);
    Shelf s{cv};
    for (int i = 1; i <= 12; ++i) {
      s.add(g.labelImages[i], i == 9 ? 3 : (i >= 10 && i <= 11 ? 3 : 3));
      if (i == 8 || i == 9 || i == 11) s.newRow();
    }
    save(cv, prefix + "_labels");
  }
  {
    Canvas cv(2500, 1470, grey);
    Shelf s{cv};
    s.add(g.backdropImage);
    s.add(g.sidePanelImages[1]);
    s.add(g.sidePanelImages[2]);
    save(cv, prefix + "_large");
  }
  mockMenu(g, prefix);
  mockCampaign(g, prefix);
  mockClassic(g, prefix);
  return 0;
}
