// The frame clock on the scripted host: pacing, rounding, page flipping, quitting.
#include <gtest/gtest.h>

#include "core/frame_clock.h"
#include "gfx/draw.h"
#include "platform/scripted/scripted_host.h"

namespace {

struct SleepCase {
  const char* what;
  double frameStart, now;
  int ms;
};

TEST(FrameSleep, RestOfThePeriodInWholeMsAtLeastOne) {
  const SleepCase cases[] = {
      {"nothing drawn yet: the whole period", 1000.0, 1000.0, 20},  // 19.61
      {"5 ms of drawing", 1000.0, 1000.005, 15},                    // 14.61
      {"just under half a ms above 14", 1000.0, 1000.0 + kFramePeriod - 0.0144, 14},
      {"just over half a ms above 14", 1000.0, 1000.0 + kFramePeriod - 0.0146, 15},
      {"1.4 ms left", 1000.0, 1000.0 + kFramePeriod - 0.0014, 1},
      {"1.6 ms left sleeps 2", 1000.0, 1000.0 + kFramePeriod - 0.0016, 2},
      {"exactly on time", 1000.0, 1000.0 + kFramePeriod, 1},
      {"late by 10 ms", 1000.0, 1000.03, 1},
      {"late by a second", 1000.0, 1001.0, 1},
      // frameStart + period is exactly 0 here, so the rest is exactly n.5 ms.
      {"2.5 ms rounds down to even", -kFramePeriod, -0.0025, 2},
      {"3.5 ms rounds up to even", -kFramePeriod, -0.0035, 4},
      {"4.5 ms rounds down to even", -kFramePeriod, -0.0045, 4},
  };
  for (const SleepCase& c : cases) EXPECT_EQ(frameSleepMs(c.frameStart, c.now), c.ms) << c.what;
}

struct ClockFixture : ::testing::Test {
  ScriptedHost host;
  Game g{host};
  void SetUp() override {
    for (Image& page : g.screen.pages) page = createImage(640, 480);
  }
  void frame() {
    beginFrame(g);
    endFrame(g);
  }
};

TEST_F(ClockFixture, EachFrameMeasuresItsOwnPeriod) {
  // Drawing costs per frame: normal, late, normal again, exactly one period.
  const double costs[] = {0.005, 0.030, 0.005, kFramePeriod};
  const int expected[] = {15, 1, 15, 1};
  for (double cost : costs) {
    host.frameCost = cost;
    const double before = host.now;
    frame();
    EXPECT_DOUBLE_EQ(g.clock.frameStart, before);
  }
  EXPECT_EQ(host.sleeps, std::vector<int>(std::begin(expected), std::end(expected)));
}

TEST_F(ClockFixture, PagesAlternateAndTheDrawnPageIsPresented) {
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  int frameNo = 0;
  for (uint32_t colour : colours) {
    beginFrame(g);
    EXPECT_EQ(g.screen.work, frameNo % 2) << "frame " << frameNo;
    setPixel(workImage(g), 10, 20, colour);
    endFrame(g);
    EXPECT_EQ(g.clock.presentedPage, frameNo % 2) << "frame " << frameNo;
    EXPECT_EQ(g.screen.work, 1 - frameNo % 2) << "frame " << frameNo;
    EXPECT_EQ(host.pixel(10, 20), toRgb565(colour)) << "frame " << frameNo;
    ++frameNo;
  }
  EXPECT_EQ(host.presentCount, 4);
}

TEST_F(ClockFixture, WorkPageCarriesOnAcrossScreenLoops) {
  g.screen.work = 1;  // as left by an odd number of frames in the previous screen
  beginFrame(g);
  EXPECT_EQ(g.screen.work, 1);
  setPixel(workImage(g), 10, 20, 0xFFFF0000);
  endFrame(g);
  EXPECT_EQ(g.clock.presentedPage, 1);
  EXPECT_EQ(host.pixel(10, 20), toRgb565(0xFFFF0000));
  EXPECT_EQ(g.screen.work, 0);
}

TEST_F(ClockFixture, ClosingTheWindowRequestsQuitAtTheNextFrame) {
  host.closeAt(3);
  frame();
  frame();
  EXPECT_FALSE(g.quitRequested);
  beginFrame(g);
  EXPECT_TRUE(g.quitRequested);
}

// A browser's timers wake late; the schedule takes what each wake overslept off the
// next sleep, so 51 frames still take a second.
struct LateCase {
  const char* what;
  double lateWake, frameCost;
};

TEST_F(ClockFixture, HostThatWakesLateKeeps51FramesASecond) {
  const LateCase cases[] = {
      {"1.3 ms late, 1 ms frames", 0.0013, 0.001},
      {"4 ms late (a clamped timer), short frames", 0.004, 0.0002},
      {"half a ms late, 8 ms frames", 0.0005, 0.008},
  };
  for (const LateCase& c : cases) {
    host.lateWake = c.lateWake;
    host.frameCost = c.frameCost;
    g.clock.due = 0.0;  // a fresh schedule
    const double start = host.now;
    for (int i = 0; i < 510; ++i) frame();
    // The last wake's lateness and rounding are all that is left over.
    EXPECT_NEAR(host.now - start, 510 * kFramePeriod, c.lateWake + 0.0006) << c.what;
  }
}

TEST_F(ClockFixture, LateWakesStillLengthenFramesOnADesktopHost) {
  // The same lateness on a host that does not say it wakes late: the desktop's pace,
  // frame by frame, as before.
  host.frameCost = 0.001;
  const double start = host.now;
  for (int i = 0; i < 51; ++i) {
    frame();
    host.now += 0.0013;  // what the sleep overslept
  }
  EXPECT_EQ(host.sleeps, std::vector<int>(51, 19));
  EXPECT_NEAR(host.now - start, 51 * 0.0213, 1e-9);
}

TEST_F(ClockFixture, AStallRestartsTheScheduleInsteadOfCatchingUp) {
  host.lateWake = 0.001;
  host.frameCost = 0.001;
  for (int i = 0; i < 20; ++i) frame();
  host.frameCost = 0.100;  // one frame takes five periods
  frame();
  host.frameCost = 0.001;
  host.sleeps.clear();
  for (int i = 0; i < 5; ++i) frame();
  // A whole period less the drawing and the first lateness, then the schedule holds.
  EXPECT_EQ(host.sleeps[0], 19);
  for (int ms : host.sleeps) EXPECT_GE(ms, 17);
}

TEST(FrameClockWithoutPages, PresentsNothingAndStillPaces) {
  ScriptedHost host;
  Game g{host};  // no start-up: the pages are empty
  beginFrame(g);
  endFrame(g);
  EXPECT_EQ(host.presentCount, 0);
  EXPECT_EQ(host.sleeps, std::vector<int>{20});
  EXPECT_EQ(g.screen.work, 1);
}

}  // namespace
