// The cost of showing one page through the real window, per render driver.
// Needs a display (run under Xvfb); skipped without one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/sdl_host.h"

namespace {

std::vector<uint16_t> testPage() {
  std::vector<uint16_t> page(640 * 480);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  return page;
}

// driver: an SDL render driver name, or null for the one the game uses.
// windowW x windowH: 0 keeps the window at one page (640x480).
void presentPage(benchmark::State& state, const char* driver, int windowW = 0, int windowH = 0) {
  SdlHost host(driver);
  if (!host.openScreen(false)) {
    state.SkipWithError("no display");
    return;
  }
  if (driver && host.rendererName() != driver) {
    state.SkipWithError("render driver not available");
    return;
  }
  if (windowW > 0) {
    host.setWindowSize(windowW, windowH);
    host.pumpEvents();
  }
  state.SetLabel(host.rendererName());
  std::vector<uint16_t> page = testPage();
  for (auto _ : state) {
    page[0] ^= 1;  // a changed page each time, as in the game
    host.present(page.data(), 640 * 2);
    host.pumpEvents();
  }
}

void BM_HostPresent_Chosen(benchmark::State& state) { presentPage(state, nullptr); }
void BM_HostPresent_Software(benchmark::State& state) { presentPage(state, "software"); }
void BM_HostPresent_OpenGL(benchmark::State& state) { presentPage(state, "opengl"); }
void BM_HostPresent_OpenGLES2(benchmark::State& state) { presentPage(state, "opengles2"); }
// Twice the size: what a larger window or a full screen asks of each driver.
void BM_HostPresentDouble_Software(benchmark::State& state) { presentPage(state, "software", 1280, 960); }
void BM_HostPresentDouble_OpenGL(benchmark::State& state) { presentPage(state, "opengl", 1280, 960); }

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
BENCHMARK(BM_HostPresent_Chosen)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HostPresent_Software)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HostPresent_OpenGL)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HostPresent_OpenGLES2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HostPresentDouble_Software)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HostPresentDouble_OpenGL)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
