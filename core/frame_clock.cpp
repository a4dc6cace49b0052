#include "core/frame_clock.h"

#include "core/numbers.h"

namespace {

// A page the host can show: start-up may not have created the pages yet.
bool isPresentable(const Image& page) {
  return page.width == kScreenW && page.height == kScreenH && page.bytesPerPixel == 2 &&
         page.pitch >= kScreenW * 2 && page.pixels.size() >= static_cast<size_t>(page.pitch) * kScreenH;
}

}  // namespace

void beginFrame(Game& g) {
  g.clock.frameStart = g.host.timerSeconds();
  // Input is read once here; everything in the frame sees this snapshot.
  g.host.pumpEvents();
  if (g.host.closeRequested()) g.quitRequested = true;
  setPages(g, g.clock.workPage, 1 - g.clock.workPage);
}

void endFrame(Game& g) {
  // Presenting is our unlock: what was drawn this frame reaches the display now.
  const Image& drawn = g.screen.pages[g.screen.work];
  if (isPresentable(drawn)) g.host.present(reinterpret_cast<const uint16_t*>(drawn.pixels.data()), drawn.pitch);
  g.clock.workPage = 1 - g.clock.workPage;
  g.host.sleepMs(frameSleepMs(g.clock.frameStart, g.host.timerSeconds()));
}

int frameSleepMs(double frameStart, double now) {
  int ms = roundHalfEven((frameStart + kFramePeriod - now) * 1000.0);
  // A late frame still sleeps a little and never tries to catch up.
  return ms > 1 ? ms : 1;
}

void setPages(Game& g, int work, int shown) {
  g.screen.work = work;
  g.screen.shown = shown;
}
