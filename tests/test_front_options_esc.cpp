// Esc on the options screen while it slides in does nothing at all: the screen settles and
// stays until EXIT (or an Esc once it has settled) sends it out.
#include <algorithm>
#include <vector>

#include "frontend/options.h"
#include "tests/support/front_fixture.h"

namespace {

TEST(OptionsEsc, EscDuringTheSlideInLeavesTheScreenWhereItIs) {
  struct Case {
    const char* what;
    int from, to;  // Esc held in these frames; the slide-in ends with frame 32
  };
  const Case cases[] = {
      {"Esc tapped on the first frame", 1, 1},
      {"Esc tapped half way in", 16, 16},
      {"Esc tapped on the slide's last frame but one", 31, 31},
      {"Esc held through most of the slide", 2, 30},
  };
  for (const Case& c : cases) {
    FrontGame t;
    ASSERT_TRUE(t.started);
    t.g.gs.slidingIn = true;  // as the menu leaves it
    t.g.gs.viewOffsetY = 0;
    t.g.gs.keysReleased = true;
    t.h.holdKey(Key::Esc, c.from, c.to);
    std::vector<int> offsets;  // viewOffsetX as each frame begins
    t.h.onFrame = [&](ScriptedHost&, int) { offsets.push_back(t.g.gs.viewOffsetX); };
    t.h.closeAt(120);
    runOptions(t.g);
    EXPECT_TRUE(t.g.quitRequested) << c.what << ": the screen was still up when the window closed";
    EXPECT_EQ(t.h.frame(), 120) << c.what;
    ASSERT_GE(offsets.size(), 40u);
    // In by 20 a frame and then at rest: never a step out to the right.
    for (size_t i = 0; i < offsets.size(); ++i)
      EXPECT_EQ(offsets[i], std::max(0, 640 - 20 * static_cast<int>(i))) << c.what << ", frame " << i + 1;
  }
}

}  // namespace
