// PAUSED and QUIT(Y/N)? while the view is offset: the question moves with the play screen
// (a ship coming down, the classic well sliding in), the pause stays where it can be read,
// centred where the question stands when the view is at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/field.h"
#include "core/game_frame.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

struct Box {
  int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  int centreX2() const { return x0 + x1; }  // twice the centre, to stay whole
};

// Where the held page differs from the picture under it: the label.
Box labelBox(const std::vector<uint16_t>& still, const std::vector<uint16_t>& held) {
  Box b;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (still[static_cast<size_t>(y) * 640 + x] != held[static_cast<size_t>(y) * 640 + x]) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

enum class Screen { Campaign, ShipComingDown, CampaignSlidingIn, Classic, ClassicSlidingIn };

struct Shown {
  Box box;
  int viewX = 0, viewY = 0;  // the view's offset while the label shows
};

// The label shown when play is stopped (P, or Esc) on the screen with the view at
// (viewX, viewY); the view's offset is what it is on the frame play stopped.
Shown labelOn(Screen screen, int viewX, int viewY, bool paused) {
  TestGame t;
  EXPECT_TRUE(t.startUp());
  TempFolder folder;
  Game& g = t.g;
  GameState& gs = g.gs;
  switch (screen) {
    case Screen::Classic:
    case Screen::ClassicSlidingIn: classicInPlace(g); break;
    case Screen::ShipComingDown:
      campaignOnShip(g, 2);
      gs.introTimer = 110;  // the cable's end: the field comes down meanwhile
      break;
    case Screen::CampaignSlidingIn:
      campaignOnShip(g, 1);
      gs.slidingIn = true;
      break;
    default: campaignOnShip(g, 1);
  }
  for (size_t i = 1; i < g.stars.size(); ++i) g.stars[i] = Star{5000.0f, 5000.0f, 1, 0.1f};
  gs.viewOffsetX = viewX;
  gs.viewOffsetY = viewY;
  gs.slidingIn = screen == Screen::ClassicSlidingIn || screen == Screen::CampaignSlidingIn;
  const int start = t.host.frame();
  t.host.tapKey(paused ? Key::P : Key::Esc, start + 1);
  std::vector<uint16_t> still;
  Shown shown;
  t.host.onFrame = [&](ScriptedHost& h, int frame) {
    if (frame == start + 2) {  // the stop's own frame was the last one presented
      still = h.lastPage();
      shown.viewX = gs.viewOffsetX;
      shown.viewY = gs.viewOffsetY;
    }
    if (frame == start + 4) shown.box = labelBox(still, h.lastPage());
  };
  t.host.closeAt(start + 5);
  runGame(g);
  return shown;
}

// Each screen that can stop, with the view offset as it is while the screen moves.
TEST(LabelsOverSlidingScreens, TheQuestionMovesWithTheViewThePauseStaysPut) {
  struct Case {
    const char* what;
    Screen screen, atRest;
    int viewX, viewY;
  };
  const Case cases[] = {
      {"a ship coming down", Screen::ShipComingDown, Screen::Campaign, 0, 200},
      {"a ship nearly down", Screen::ShipComingDown, Screen::Campaign, 0, 30},
      {"the first ship sliding up into place", Screen::CampaignSlidingIn, Screen::Campaign, 0, -40},
      {"the classic well sliding in", Screen::ClassicSlidingIn, Screen::Classic, -30, 0},
      {"the classic well further out", Screen::ClassicSlidingIn, Screen::Classic, -90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown restQuestion = labelOn(c.atRest, 0, 0, false);
    const Shown restPause = labelOn(c.atRest, 0, 0, true);
    ASSERT_FALSE(restQuestion.box.empty());
    ASSERT_FALSE(restPause.box.empty());
    // At rest the word PAUSED stands centred under where the question stands.
    EXPECT_NEAR(restPause.box.centreX2(), restQuestion.box.centreX2(), 2);
    EXPECT_EQ(restPause.box.y0, restQuestion.box.y0);

    const Shown question = labelOn(c.screen, c.viewX, c.viewY, false);
    ASSERT_FALSE(question.box.empty());
    ASSERT_TRUE(question.viewX != 0 || question.viewY != 0) << "the view is still offset";
    EXPECT_EQ(question.box.x0, restQuestion.box.x0 - question.viewX);
    EXPECT_EQ(question.box.y0, restQuestion.box.y0 - question.viewY);

    const Shown pause = labelOn(c.screen, c.viewX, c.viewY, true);
    EXPECT_EQ(pause.box.x0, restPause.box.x0);
    EXPECT_EQ(pause.box.x1, restPause.box.x1);
    EXPECT_EQ(pause.box.y0, restPause.box.y0);
    EXPECT_EQ(pause.box.y1, restPause.box.y1);
  }
}

}  // namespace
