// The drawing primitives, each reported against BM_PageClearAndCopy: the cost of
// clearing one page and copying a full page onto it, the least work a frame does.
#include <benchmark/benchmark.h>

#include "gfx/draw.h"
#include "gfx/image.h"

namespace {

Image patternPage() {
  Image page = createImage(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) row16(page, y)[x] = static_cast<uint16_t>(x * 7 + y * 13);
  return page;
}

void BM_PageClearAndCopy(benchmark::State& state) {
  Image page = createImage(kScreenW, kScreenH);
  const Image source = patternPage();
  for (auto _ : state) {
    clearPage(page);
    putImage(page, 0, 0, source, PutMode::Copy);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageClearAndCopy);

// 200 filled boxes of 40 by 30 spread over the page, some across its edges.
void BM_FilledBoxes(benchmark::State& state) {
  Image page = createImage(kScreenW, kScreenH);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      const double x = (i * 37) % 680 - 20, y = (i * 53) % 520 - 20;
      drawLine(page, x, y, x + 39, y + 29, 0xFF000000u + static_cast<uint32_t>(i) * 0x010305, LineMode::FilledBox);
    }
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledBoxes);

// A page-sized sprite, a quarter of it mask, put in Transparent mode.
void BM_PageTransparentPut(benchmark::State& state) {
  Image page = createImage(kScreenW, kScreenH);
  Image sprite = patternPage();
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if ((x / 8 + y / 8) % 4 == 0) row16(sprite, y)[x] = kMask565;
  for (auto _ : state) {
    putImage(page, 0, 0, sprite, PutMode::Transparent);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageTransparentPut);

// Flood fill of the page inside a frame, with scattered specks of other colours and a
// few walls for the scanlines to go around.
void BM_FloodFillLargeRegion(benchmark::State& state) {
  Image start = createImage(kScreenW, kScreenH);
  clearPage(start);
  drawLine(start, 0, 0, kScreenW - 1, kScreenH - 1, 0xFFFFFFFF, LineMode::Box);
  for (int i = 1; i < 8; ++i)
    drawLine(start, i * 80, 40 + (i % 2) * 40, i * 80, 400 + (i % 2) * 40, 0xFFFFFFFF, LineMode::Line);
  for (int i = 0; i < 500; ++i) setPixel(start, (i * 97) % kScreenW, (i * 61) % kScreenH, 0xFF00FF00);
  Image page = start;
  for (auto _ : state) {
    state.PauseTiming();
    page.pixels = start.pixels;
    state.ResumeTiming();
    floodFill(page, 300, 240, 0xFFFF0000, 0xFFFFFFFF);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillLargeRegion);

void BM_Lines(benchmark::State& state) {
  Image page = createImage(kScreenW, kScreenH);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i)
      drawLine(page, (i * 37) % 700 - 30, (i * 53) % 540 - 30, (i * 71) % 700 - 30, (i * 29) % 540 - 30, 0xFFFFFF00,
               LineMode::Line);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Lines);

void BM_FilledDiscs(benchmark::State& state) {
  Image page = createImage(kScreenW, kScreenH);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) fillCircle(page, (i * 37) % 640, (i * 53) % 480, 2 + i % 9, 0xFFE08020);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledDiscs);

}  // namespace
