// Builds the artwork exactly as start-up does and writes it out for judging by eye:
//
//   contact_sheet [prefix]
//
// writes prefix_tiles.png (tiles, sprites, font), prefix_labels.png, prefix_large.png
// (backdrop and side panels), each Image enlarged on grey, and prefix_menu.png,
// prefix_campaign.png and prefix_classic.png: those screens as the game itself draws
// them a second in, at twice their size. The sheet is read from graphics/ beside the
// program (the build folder); prefix is taken from where the tool is called and defaults
// to contact_sheet in the program's folder. Files are written as PPM and turned into PNG
// with ImageMagick's convert when it is there. Exits 1 when the sheet cannot be read or a
// picture cannot be written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/field.h"
#include "core/game.h"
#include "core/game_frame.h"
#include "core/startup.h"
#include "frontend/menu.h"
#include "gfx/artwork.h"
#include "platform/scripted/scripted_host.h"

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

bool save(const Canvas& cv, const std::string& name) {
  const std::string ppm = name + ".ppm";
  FILE* f = std::fopen(ppm.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", ppm.c_str());
    return false;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", cv.w, cv.h);
  for (uint32_t c : cv.px) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                  static_cast<unsigned char>(c)};
    std::fwrite(rgb, 1, 3, f);
  }
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", ppm.c_str());
    return false;
  }
  const std::string cmd = "convert '" + ppm + "' '" + name + ".png' 2>/dev/null && rm -f '" + ppm + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "contact_sheet: left %s (no convert)\n", ppm.c_str());
  return true;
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

bool pageToCanvas(const std::vector<uint16_t>& page, const std::string& name) {
  Canvas cv(2 * kScreenW, 2 * kScreenH, 0);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const uint32_t c = widen565(page[static_cast<size_t>(y) * kScreenW + x]);
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) cv.set(2 * x + i, 2 * y + j, c);
    }
  return save(cv, name);
}

// A real screen on a freshly started game: setUp, then the screen until the window
// closes at `frame`; the page presented last is written out.
bool shoot(const std::string& name, int frame, const std::function<void(Game&)>& setUp,
           const std::function<void(Game&)>& screen) {
  ScriptedHost host;
  Game g{host};
  g.silentBuild = true;
  if (!startUp(g)) return false;
  setUp(g);
  host.closeAt(frame);
  screen(g);
  return pageToCanvas(host.lastPage(), name);
}

// A campaign ship well under way: the intro over, the screen in place, the hull's lower
// rows built up by the player with a gap here and there.
void campaignUnderWay(Game& g) {
  startCampaign(g);
  GameState& gs = g.gs;
  gs.introTimer = 0;
  gs.viewOffsetY = 0;
  gs.slidingIn = false;
  gs.panelSlide = 0;
  for (int r = gs.fieldRows - 8; r <= gs.fieldRows; ++r)
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c)
      if ((c * 7 + r * 3) % 11 != 0 && cellAt(gs.field, c, r).state == CellState::Empty)
        setCell(gs.field, c, r, Cell{CellState::Filled, 1});
}

// A classic game in place with its lower rows filled but for a few gaps.
void classicUnderWay(Game& g) {
  startClassicGame(g);
  GameState& gs = g.gs;
  gs.viewOffsetX = 0;
  gs.slidingIn = false;
  for (int r = 14; r <= 20; ++r)
    for (int c = 1; c <= 10; ++c)
      if ((c + r) % 7 != 0) setCell(gs.field, c, r, Cell{CellState::Filled, 1});
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::weakly_canonical(fs::absolute(argv[0]), ec).parent_path();
  const std::string prefix = argc > 1 ? fs::absolute(argv[1]).string() : (here / "contact_sheet").string();
  fs::current_path(here, ec);  // the sheet sits beside the program
  if (ec) {
    std::fprintf(stderr, "contact_sheet: cannot enter %s\n", here.string().c_str());
    return 1;
  }

  ScriptedHost host;
  Game g{host};
  g.silentBuild = true;
  if (!loadSheet(g)) {
    std::fprintf(stderr, "contact_sheet: cannot read %s\n", (here / "graphics" / "graphics.bmp").string().c_str());
    return 1;
  }
  if (!startUp(g)) return 1;

  bool ok = true;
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
    ok = save(cv, prefix + "_tiles") && ok;
  }
  {
    Canvas cv(1300, 1150, grey);
    Shelf s{cv};
    for (int i = 1; i <= 12; ++i) {
      s.add(g.labelImages[i], 3);
      if (i == 8 || i == 9 || i == 11) s.newRow();
    }
    ok = save(cv, prefix + "_labels") && ok;
  }
  {
    Canvas cv(2500, 1470, grey);
    Shelf s{cv};
    s.add(imageFromRuns(g.backdropRuns));
    s.add(imageFromRuns(g.sidePanelRuns[kLeftPanel]));
    s.add(imageFromRuns(g.sidePanelRuns[kRightPanel]));
    ok = save(cv, prefix + "_large") && ok;
  }
  const auto asStarted = [](Game&) {};
  ok = shoot(prefix + "_menu", 60, asStarted, runMainMenu) && ok;
  ok = shoot(prefix + "_campaign", 50, campaignUnderWay, runGame) && ok;
  ok = shoot(prefix + "_classic", 50, classicUnderWay, runGame) && ok;
  return ok ? 0 : 1;
}
