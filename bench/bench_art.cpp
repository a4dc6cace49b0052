// The start-up artwork build and the scaled draws the screens make every frame. Read
// them against BM_PageClearAndCopy (bench_draw.cpp), the least work a frame does.
#include <benchmark/benchmark.h>

#include "core/game.h"
#include "core/startup.h"
#include "gfx/artwork.h"
#include "gfx/draw.h"
#include "gfx/scaled.h"
#include "platform/scripted/scripted_host.h"

namespace {

// The sheet is read once (run from the build folder so graphics/ is found); each
// iteration builds everything from it again on fresh slots.
void BM_ArtworkBuild(benchmark::State& state) {
  ScriptedHost host;
  Game g{host};
  loadSheet(g);
  for (auto& page : g.screen.pages) page = createImage(kScreenW, kScreenH);
  for (auto _ : state) {
    createImageSlots(g);
    buildArtwork(g);
    benchmark::DoNotOptimize(g.backdropImage.pixels.data());
  }
  if (g.sheetKeyColour != 0xFF00FF) state.SkipWithError("graphics/graphics.bmp not found");
}
BENCHMARK(BM_ArtworkBuild)->Unit(benchmark::kMillisecond);

// A source like the real ones: a picture with a quarter of its pixels mask.
Image spriteOf(int w, int h) {
  Image img = createImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      row16(img, y)[x] = (x + y) % 4 == 0 ? kMask565 : static_cast<uint16_t>(x * 97 + y * 31);
  return img;
}

// args: source width, height, scale, centre x, centre y
void BM_ScaledDraw(benchmark::State& state) {
  const Image src = spriteOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const float scale = static_cast<float>(state.range(2)) / 100.0f;
  Image page = createImage(kScreenW, kScreenH);
  clearPage(page);
  for (auto _ : state) {
    drawScaledRotated(&page, static_cast<int32_t>(state.range(3)), static_cast<int32_t>(state.range(4)), &src, scale,
                      scale, 0.0f, 0, skipMaskPixel, 0);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
// The squid portrait at 3x, a selected menu item at 2x, GAME OVER grown to 5x.
BENCHMARK(BM_ScaledDraw)->Name("BM_ScaledPortrait3x")->Args({18, 9, 300, 500, 200});
BENCHMARK(BM_ScaledDraw)->Name("BM_ScaledMenuLabel2x")->Args({201, 18, 204, 560, 201});
BENCHMARK(BM_ScaledDraw)->Name("BM_ScaledGameOver5x")->Args({201, 18, 500, 524, 397});

}  // namespace
