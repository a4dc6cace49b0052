// A hitch on a host that wakes late (the browser): a frame far off its schedule starts a
// new one from where it is, so the frames after it come a whole period apart instead of
// running fast to catch up; a frame only a little late keeps the schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/frame_clock.h"
#include "gfx/draw.h"
#include "platform/scripted/scripted_host.h"

namespace {

struct Hitch : ::testing::Test {
  ScriptedHost host;
  Game g{host};
  void SetUp() override {
    for (Image& page : g.screen.pages) page = createImage(640, 480);
    host.lateWake = 0.001;
    host.frameCost = 0.001;
  }
  // Frame starts on the virtual clock, for frames drawn in cost seconds each.
  std::vector<double> run(int frames, double cost) {
    std::vector<double> starts;
    host.frameCost = cost;
    for (int i = 0; i < frames; ++i) {
      beginFrame(g);
      starts.push_back(g.clock.frameStart);
      endFrame(g);
    }
    return starts;
  }
};

TEST_F(Hitch, AFrameFarOffItsScheduleStartsANewOne) {
  struct Case {
    const char* what;
    double hitch;  // what the one slow frame takes to draw
    bool newSchedule;
  };
  const Case cases[] = {
      {"a frame drawn in 25 ms (the next starts 6 ms late)", 0.025, false},
      {"a frame drawn in 30 ms (the next starts 11 ms late)", 0.030, true},
      {"a frame drawn in 45 ms", 0.045, true},
      {"a frame drawn in 100 ms", 0.100, true},
      {"a frame drawn in 12 ms (on time)", 0.012, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.clock.due = 0.0;
    const double first = run(20, 0.001).front();
    run(1, c.hitch);
    const std::vector<double> after = run(6, 0.001);
    for (size_t i = 1; i < after.size(); ++i) {
      if (c.newSchedule) {
        // A period apart from the late frame on (the sleep's rounding and lateness aside):
        // none comes early to catch up.
        EXPECT_NEAR(after[i] - after[i - 1], kFramePeriod, 0.0015) << "frame " << i << " after the hitch";
      } else {
        // Back on the old schedule at once.
        const double periods = (after[i] - first) / kFramePeriod;
        EXPECT_NEAR(periods, std::round(periods), 0.0015 / kFramePeriod) << "frame " << i << " after the hitch";
      }
    }
  }
}

}  // namespace
