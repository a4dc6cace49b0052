// What the squid lord says and what the rules announce, found as text on the shown page at
// the place and on the frames where the player reads it; and when the play screen rises.
#include <functional>
#include <map>

#include "campaign/banner.h"
#include "tests/support/front_fixture.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

class Scenes : public PlayTest {
 protected:
  bool shown(const std::string& text, int x, int y) {
    return textShownAt(t.host.lastPage(), g.font, x, y, text) > 0;
  }
  // The first frame (from now) on which the text shows at (x, y), or -1.
  int framesUntilShown(const std::string& text, int x, int y, int budget) {
    for (int n = 1; n <= budget; ++n) {
      gameFrame(g);
      if (shown(text, x, y)) return n;
    }
    return -1;
  }
  void script(double v) { g.rng.scripted.push_back(v); }
  void fillRow(int row) {
    for (int c = hullSpanFirst(gs, row); c <= hullSpanLast(gs, row); ++c)
      setCell(gs.field, c, row, Cell{CellState::Filled, 1});
  }
};

// The opening dialogue of the first ship, frame by frame from the start of the campaign. A
// line said while the intro timer reads T is read from frame 1202 - T on, for its frames.
TEST_F(Scenes, TheOpeningDialogueShowsEachLineInItsPlaceForItsFrames) {
  hideStars();
  startCampaign(g);
  struct Line {
    int firstFrame;
    const char* text;
    int x, y, frames;  // frames read
  };
  const Line lines[] = {
      {102, "OH, HI!", 480, 230, 150},
      {252, "YOU DON'T KNOW ME, BUT", 425, 230, 150},
      {402, "I'M LORD OF SPACE SQUIDS.", 417, 230, 150},
      {552, "WE STEAL SPACE SHIPS", 430, 230, 150},
      {702, "BECUASE...", 475, 230, 150},
      {852, "BECAUSE WE ARE EVIL!", 435, 230, 130},  // replaced early by the next line
      {982, "UH, JUST WORK WITH ME.", 425, 230, 90},
  };
  std::map<int, std::vector<std::pair<const Line*, bool>>> checks;  // frame -> (line, shown?)
  for (const Line& l : lines) {
    checks[l.firstFrame - 1].push_back({&l, false});
    checks[l.firstFrame].push_back({&l, true});
    checks[l.firstFrame + l.frames - 1].push_back({&l, true});
    checks[l.firstFrame + l.frames].push_back({&l, false});
  }
  std::vector<int> skipShownOn, expectedSkip;
  for (int f = 1; f <= 80; ++f)
    if (f % 40 == 0 || f % 40 > 20) expectedSkip.push_back(f);
  for (int frame = 1; frame <= 1130; ++frame) {
    gameFrame(g);
    // "PRESS ENTER TO SKIP" blinks: shown on the last 20 frames of every 40.
    if (frame <= 80 && shown("PRESS ENTER TO SKIP", 280, 450)) skipShownOn.push_back(frame);
    for (auto [l, expected] : checks[frame])
      EXPECT_EQ(shown(l->text, l->x, l->y), expected) << l->text << " on frame " << frame;
    // The play screen stays below until the last 120 frames of the intro, then rises 10 px a frame.
    if (frame == 1079) {
      EXPECT_EQ(gs.viewOffsetY, -490);
    }
    if (frame == 1080) {
      EXPECT_EQ(gs.viewOffsetY, -480);
    }
    if (frame == 1128) {
      EXPECT_EQ(gs.viewOffsetY, 0);
      EXPECT_EQ(gs.slidingIn, 0);
    }
  }
  EXPECT_EQ(skipShownOn, expectedSkip);
  // After the 90-frame line the banner is empty until the battle cry.
  EXPECT_FALSE(g.banner.active);
}

// The battle cry before every ship, the quip of a lost game and the ship-taken line: each is
// read at its own place from the frame after the one in which it is said.
TEST_F(Scenes, EachLineOfTheSquidLordShowsAtItsPlace) {
  struct Case {
    std::string what;
    double draw;  // the random value that picks the line, where one is picked
    const char* text;
    int x, y;
  };
  const Case cases[] = {
      {"cry", 0.1, "PENETRATE!", 470, 230},
      {"cry", 0.5, " INVADE!", 472, 230},
      {"cry", 0.9, "INFILTRATE!", 467, 230},
      {"quip", 0.1, "AARGH! STUPID SQUIDS!", 438, 230},
      {"quip", 0.5, "THERE GOES MY MASTERPLAN.", 418, 230},
      {"quip", 0.9, "I BLAME YOU.", 461, 230},
      {"taken", 0, "THE SHIP IS OURS!", 438, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    campaignOnShip(2);
    hideStars();
    g.rng.scripted.clear();
    if (c.what == "cry") {
      gs.introTimer = 70;
      script(c.draw);
    } else if (c.what == "quip") {
      // The entrance under the gate is blocked: the square sticks there and the game is lost.
      setCell(gs.field, 25, 1, Cell{CellState::Filled, 1});
      setCell(gs.field, 26, 1, Cell{CellState::Filled, 1});
      gs.pieceCells[1].row = -1.0f;
      script(c.draw);
    } else {
      gs.shipTakenTimer = 1;
      gs.conquerRow = gs.targetRow;
    }
    int said = 1, n = 0;  // the frame of the cry or the ship taken: the first one
    while (!shown(c.text, c.x, c.y) && n < 200) {
      gameFrame(g);
      ++n;
      if (c.what == "quip" && gs.gameOver && gs.gameOverTimer == 1) said = n;
    }
    EXPECT_EQ(n, said + 1);
  }
}

TEST_F(Scenes, TheFarewellAfterTheFifthShip) {
  hideStars();
  campaignOnShip(5);
  gs.level = 6;
  gs.shipTakenTimer = 100;
  gs.conquerRow = 0;
  struct Line {
    int firstFrame;  // said while endingTimer reads firstFrame - 1
    const char* text;
    int x, y, frames;
  };
  const Line lines[] = {{51, "THAT WOULD BE IT.", 440, 225, 100},
                        {251, "THANKS.", 480, 225, 100},
                        {491, "NIPPY HERE IN SPACE, EH?", 420, 225, 100},
                        {671, "WELL, I'M OFF. BYE!", 440, 225, 130}};
  for (const Line& l : lines) {
    SCOPED_TRACE(l.text);
    ASSERT_GT(runUntil([&] { return gs.endingTimer == l.firstFrame - 1; }, 1000), 0);
    EXPECT_FALSE(shown(l.text, l.x, l.y));
    gameFrame(g);
    EXPECT_TRUE(shown(l.text, l.x, l.y));
    for (int i = 1; i < l.frames; ++i) gameFrame(g);
    EXPECT_TRUE(shown(l.text, l.x, l.y)) << "last frame";
    gameFrame(g);
    EXPECT_FALSE(shown(l.text, l.x, l.y)) << "gone";
  }
}

// Ten pieces landed without a full line: the tenth one's landing is answered at once in the
// next frame, and the count starts again.
TEST_F(Scenes, TheTenthPieceWithoutALineIsTold) {
  for (int before : {8, 9}) {
    SCOPED_TRACE(before);
    campaignOnShip(1);
    hideStars();
    // The square falls from just above a filled cell of the pre-built part.
    setCell(gs.field, 25, 22, Cell{CellState::Filled, 2});
    setCell(gs.field, 26, 22, Cell{CellState::Filled, 2});
    setCell(gs.field, 19, 22, Cell{CellState::Empty, 0});  // and the row keeps a gap, so no line is made
    gs.pieceCells[1] = PieceCell{26, 20.0f};
    gs.gravityTick = gs.fallPeriod;  // the next frame's gravity step lands it
    gs.piecesSinceLine = before;
    gameFrame(g);
    ASSERT_EQ(gs.piecesSinceLine, before + 1);
    EXPECT_FALSE(shown("STOP WASTING TIME!", 438, 230));
    gameFrame(g);
    EXPECT_EQ(shown("STOP WASTING TIME!", 438, 230), before + 1 == 10);
    EXPECT_EQ(gs.piecesSinceLine, before + 1 == 10 ? 0 : before + 1);
  }
}

// One to four rows above the target line cleared at once, told beside the hull once the
// 50-frame flash is over; the silent build writes the four-line message 10 px further right.
TEST_F(Scenes, LineClearsAreToldBesideTheHull) {
  struct Case {
    int rows;
    bool silent;
    const char* text;
    int x;
  };
  const Case cases[] = {{1, true, "LINE CLEARED!", 460},
                        {2, true, "DOUBLE LINE!", 460},
                        {3, true, "TRIPLE LINE!", 460},
                        {4, false, "FOUR LINES - WOHO!", 420},
                        {4, true, "FOUR LINES - WOHO!", 430}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(c.silent ? " silent" : " with sound"));
    campaignOnShip(1);
    hideStars();
    g.silentBuild = c.silent;
    for (int r = 10; r < 10 + c.rows; ++r) fillRow(r);
    gs.pieceCells[1].row = 11.0f;  // a piece just landed there: rows 10..13 are looked at
    gs.phase = Phase::FindLines;
    const int n = framesUntilShown(c.text, c.x, 230, 100);
    EXPECT_EQ(n, 51) << "shown on the frame after the 50-frame flash";
  }
}

// A clear at the target line lifts a conquered row into the row just below the line: that is
// told instead of the line, and for one frame longer than a line message would be.
TEST_F(Scenes, AConqueredRowBelowTheTargetLineIsTold) {
  campaignOnShip(1);
  hideStars();
  for (int r = 24; r <= 26; ++r)
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c)
      setCellState(gs.field, c, r, CellState::Conquered);
  fillRow(22);
  gs.pieceCells[1].row = 22.0f;
  gs.phase = Phase::FindLines;
  EXPECT_EQ(framesUntilShown("ALMOST THERE - CONQUER!", 415, 230, 100), 51);
  for (int n = 2; n <= 101; ++n) gameFrame(g);
  EXPECT_TRUE(shown("ALMOST THERE - CONQUER!", 415, 230)) << "the 101st frame";
  gameFrame(g);
  EXPECT_FALSE(shown("ALMOST THERE - CONQUER!", 415, 230));
  EXPECT_FALSE(shown("LINE CLEARED!", 460, 230));
}

}  // namespace
}  // namespace play
