#include "core/frame_clock.h"

#include "core/numbers.h"

namespace {

// A page the host can show: start-up may not have created the pages yet.
bool isPresentable(const Image& page) {
  return page.width == kScreenW && page.height == kScreenH && page.bytesPerPixel == 2 &&
         page.pitch >= kScreenW * 2 && page.pixels.size() >= static_cast<size_t>(page.pitch) * kScreenH;
}

}  // namespace

void beginFrame(Game& g, InputContext context) {
  g.clock.frameStart = g.host.timerSeconds();
  // Input is read once here; everything in the frame sees this snapshot.
  g.host.setInputContext(context);
  g.host.pumpEvents();
  if (g.host.closeRequested()) g.quitRequested = true;
  // Every screen passes here, so F11 and Alt+Enter work on all of them.
  if (g.host.takeFullScreenToggle()) switchScreenMode(g);
  // Seen by this frame only: play pauses, other screens go on.
  g.focusLost = g.host.takeFocusLost();
}

void endFrame(Game& g) {
  // What was drawn this frame reaches the display now, and only then.
  const Image& drawn = g.screen.pages[g.screen.work];
  if (isPresentable(drawn)) {
    // Only the work page is ever drawn on, so the other one still holds what the last
    // present showed when that present was of it.
    const Image& other = g.screen.pages[1 - g.screen.work];
    const bool otherShown =
        g.clock.presentedPage == 1 - g.screen.work && isPresentable(other) && other.pitch == drawn.pitch;
    g.host.presentChanges(reinterpret_cast<const uint16_t*>(drawn.pixels.data()),
                          otherShown ? reinterpret_cast<const uint16_t*>(other.pixels.data()) : nullptr,
                          drawn.pitch);
    g.clock.presentedPage = g.screen.work;
  }
  g.screen.work = 1 - g.screen.work;
  const double now = g.host.timerSeconds();
  g.host.sleepMs(g.host.wakesLate() ? scheduledSleepMs(g.clock, now) : frameSleepMs(g.clock.frameStart, now));
}

int frameSleepMs(double frameStart, double now) {
  int ms = roundHalfEven((frameStart + kFramePeriod - now) * 1000.0);
  // A late frame still sleeps a little and never tries to catch up.
  return ms > 1 ? ms : 1;
}

int scheduledSleepMs(FrameClock& clock, double now) {
  const double drift = clock.frameStart - clock.due;
  // Within half a period the frame still keeps the schedule, and what the last wake
  // overslept comes off this sleep; beyond that it starts again and never catches up.
  const bool onSchedule = drift > -kFramePeriod / 2 && drift < kFramePeriod / 2;
  clock.due = (onSchedule ? clock.due : clock.frameStart) + kFramePeriod;
  return frameSleepMs(clock.due - kFramePeriod, now);
}

void switchScreenMode(Game& g) {
  // The page keeps its format; only the window or full-screen choice changes, and the
  // setting follows only when the host made the switch.
  const bool full = g.settings.screenMode != ScreenMode::FullScreen;
  if (!g.host.openScreen(full)) return;
  g.settings.screenMode = full ? ScreenMode::FullScreen : ScreenMode::Window;
}
