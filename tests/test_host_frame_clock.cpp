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
    EXPECT_EQ(g.screen.shown, 1 - frameNo % 2) << "frame " << frameNo;
    setPixel(workImage(g), 10, 20, colour);
    endFrame(g);
    EXPECT_EQ(g.clock.workPage, 1 - frameNo % 2);
    EXPECT_EQ(host.pixel(10, 20), toRgb565(colour)) << "frame " << frameNo;
    ++frameNo;
  }
  EXPECT_EQ(host.presentCount, 4);
}

TEST_F(ClockFixture, WorkPageCarriesOnAcrossScreenLoops) {
  g.clock.workPage = 1;  // as left by an odd number of frames in the previous screen
  beginFrame(g);
  EXPECT_EQ(g.screen.work, 1);
  endFrame(g);
  EXPECT_EQ(g.clock.workPage, 0);
}

TEST_F(ClockFixture, ClosingTheWindowRequestsQuitAtTheNextFrame) {
  host.closeAt(3);
  frame();
  frame();
  EXPECT_FALSE(g.quitRequested);
  beginFrame(g);
  EXPECT_TRUE(g.quitRequested);
}

TEST(FrameClockWithoutPages, PresentsNothingAndStillPaces) {
  ScriptedHost host;
  Game g{host};  // no start-up: the pages are empty
  beginFrame(g);
  endFrame(g);
  EXPECT_EQ(host.presentCount, 0);
  EXPECT_EQ(host.sleeps, std::vector<int>{20});
  EXPECT_EQ(g.clock.workPage, 1);
}

}  // namespace
