// The cost of showing one page through the real window: our conversion alone, then the
// whole present on each path (our X image, the window surface, a streaming texture), at
// one and two times the page's size. Needs a display (run under Xvfb); the window
// benchmarks are skipped without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/field.h"
#include "core/game_frame.h"
#include "platform/desktop/sdl_host.h"
#include "platform/pixel_convert.h"
#include "tests/support/game_fixture.h"

namespace {

// Between two presents the game sleeps out its frame, and the X server has long finished
// with the last picture by the next: the same pause here, left out of the timing, so a
// present is measured as the game meets it and not queued behind the one before.
void betweenFrames(benchmark::State& state, SdlHost& host) {
  state.PauseTiming();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  host.pumpEvents();
  state.ResumeTiming();
}

std::vector<uint16_t> testPage() {
  std::vector<uint16_t> page(640 * 480);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  return page;
}

// driver: as SdlHost takes it (null: the game's own choice). windowW x windowH: 0 keeps
// the window at one page (640x480).
void presentPage(benchmark::State& state, const char* driver, int windowW = 640, int windowH = 480) {
  SdlHost host(driver);
  // SDL 2.26 refuses every other start of its X11 driver in one process; once more does it.
  if (!host.openScreen(false) && !host.openScreen(false)) {
    state.SkipWithError("no display");
    return;
  }
  const std::string name = host.rendererName();
  if (driver && name != (std::strcmp(driver, "software") == 0 ? "surface" : driver)) {
    state.SkipWithError("render driver not available");
    return;
  }
  if (windowW > 0) {
    host.setWindowSize(windowW, windowH);
    host.pumpEvents();
  }
  state.SetLabel(name);
  std::vector<uint16_t> page = testPage();
  for (auto _ : state) {
    page[0] ^= 1;  // a changed page each time, as in the game
    host.present(page.data(), 640 * 2);
    betweenFrames(state, host);
  }
}

void BM_HostPresent_Chosen(benchmark::State& state) { presentPage(state, nullptr); }
void BM_HostPresent_Surface(benchmark::State& state) { presentPage(state, "software"); }
void BM_HostPresent_OpenGL(benchmark::State& state) { presentPage(state, "opengl"); }
// Twice the size: what a larger window or a full screen asks of each path.
void BM_HostPresentDouble_Chosen(benchmark::State& state) { presentPage(state, nullptr, 1280, 960); }
void BM_HostPresentDouble_Surface(benchmark::State& state) { presentPage(state, "software", 1280, 960); }
void BM_HostPresentDouble_OpenGL(benchmark::State& state) { presentPage(state, "opengl", 1280, 960); }

// Two pages the game presents one after the other: frames 40 and 41 of the campaign's
// opening (side panels scrolling, stars, the squid lord), from the scripted host.
std::vector<std::vector<uint16_t>> openingPages() {
  TestGame t;
  std::vector<std::vector<uint16_t>> pages;
  if (!t.startUp()) return pages;
  startCampaign(t.g);
  const int first = t.host.frame() + 40;
  t.host.onFrame = [&](ScriptedHost& host, int frame) {
    if (frame == first + 1 || frame == first + 2) pages.push_back(host.lastPage());
  };
  t.host.closeAt(first + 2);
  runGame(t.g);
  return pages;
}

// The game's own way: each present told the page before, so only what changed is sent.
void presentChanges(benchmark::State& state, int windowW, int windowH) {
  SdlHost host(nullptr);
  if (!host.openScreen(false) && !host.openScreen(false)) {
    state.SkipWithError("no display");
    return;
  }
  if (windowW > 0) {
    host.setWindowSize(windowW, windowH);
    host.pumpEvents();
  }
  const std::vector<std::vector<uint16_t>> pages = openingPages();
  if (pages.size() != 2) {
    state.SkipWithError("no game pages");
    return;
  }
  int changed = 0;
  for (size_t i = 0; i < pages[0].size(); ++i) changed += pages[0][i] != pages[1][i];
  char label[64];
  std::snprintf(label, sizeof label, "%s, %.1f %% of pixels change", host.rendererName().c_str(),
                changed * 100.0 / 307200);
  state.SetLabel(label);
  host.present(pages[0].data(), 640 * 2);
  size_t n = 0;
  for (auto _ : state) {
    const auto& now = pages[(n + 1) % 2];
    const auto& before = pages[n % 2];
    host.presentChanges(now.data(), before.data(), 640 * 2);
    betweenFrames(state, host);
    ++n;
  }
}
void BM_HostPresentChanges_Opening(benchmark::State& state) { presentChanges(state, 640, 480); }
void BM_HostPresentChangesDouble_Opening(benchmark::State& state) { presentChanges(state, 1280, 960); }

// The conversion with its scaling alone, into memory of the window's size.
void convertOnly(benchmark::State& state, int factor) {
  const std::vector<uint16_t> page = testPage();
  std::vector<uint32_t> out(static_cast<size_t>(640 * factor) * 480 * factor);
  for (auto _ : state) {
    convertScaled565ToArgb(page.data(), 640 * 2, 640, 480, out.data(), 640 * factor * 4, factor);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
void BM_ConvertPage(benchmark::State& state) { convertOnly(state, 1); }
void BM_ConvertPageDouble(benchmark::State& state) { convertOnly(state, 2); }
// The same page through the one-pixel-at-a-time reference.
void BM_ConvertPageScalar(benchmark::State& state) {
  const std::vector<uint16_t> page = testPage();
  std::vector<uint32_t> out(640 * 480);
  for (auto _ : state) {
    convertRow565ToArgbScalar(page.data(), out.data(), 640 * 480);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// The yardstick the other figures are read against: a plain copy of one page.
void BM_HostPageCopyYardstick(benchmark::State& state) {
  std::vector<uint16_t> from = testPage(), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_HostPageCopyYardstick);
BENCHMARK(BM_ConvertPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertPageDouble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertPageScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostPresent_Chosen)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresent_Surface)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresent_OpenGL)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresentDouble_Chosen)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresentDouble_Surface)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresentChanges_Opening)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresentChangesDouble_Opening)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
BENCHMARK(BM_HostPresentDouble_OpenGL)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(500);
