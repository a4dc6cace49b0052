// Whole games through the real loop: a scripted player conquers all five ships and sees the
// ending, and a classic game is played until it is lost.
#include <fstream>
#include <sstream>

#include "frontend/score_file.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

class Scenario : public PlayTest {};

// The lowest row at or below the target line that holds no conquered cell, or 0.
int lowestOpenRow(const GameState& gs) {
  for (int r = gs.fieldRows; r >= gs.targetRow; --r) {
    bool conquered = false;
    for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c)
      conquered |= cellAt(gs.field, c, r).state == CellState::Conquered;
    if (!conquered) return r;
  }
  return 0;
}

TEST_F(Scenario, AScriptedPlayerTakesAllFiveShipsAndSeesTheEnding) {
  startCampaign(g);
  std::vector<std::string> shipsTaken;
  std::vector<int> scoreWhenShipBegan;
  int escFrame = 0, clears = 0, lastLevel = 0;
  t.host.tapKey(Key::Enter, 2);  // skip the opening dialogue
  t.host.onFrame = [&](ScriptedHost& host, int frame) {
    if (gs.gameMode != GameMode::Campaign || escFrame > 0) return;
    if (gs.shipTakenTimer == 2) shipsTaken.push_back(gs.shipName);
    if (gs.level != lastLevel && gs.level <= 5) scoreWhenShipBegan.push_back(gs.score);
    lastLevel = gs.level;
    if (gs.level == 6 && gs.endingTimer >= 831) {
      escFrame = frame;
      // This frame's keys are already read: act from the next one.
      host.tapKey(Key::Esc, frame + 1);
      host.typeText(frame + 4, "ACE");
      host.holdKey(Key::Enter, frame + 7, frame + 600);
      return;
    }
    // A piece in play: complete the lowest open row under the target line instead.
    if (gs.phase == Phase::PieceInPlay && !gs.gameOver && gs.introTimer == 0 && gs.shipTakenTimer == 0 &&
        gs.level <= 5) {
      const int r = lowestOpenRow(gs);
      ASSERT_GT(r, 0);
      for (int c = hullSpanFirst(gs, r); c <= hullSpanLast(gs, r); ++c)
        setCell(gs.field, c, r, Cell{CellState::Filled, 1});
      gs.pieceCells[1].row = static_cast<float>(r);
      gs.phase = Phase::FindLines;
      ++clears;
    }
  };
  t.host.closeAt(20000);  // a safety net only
  runGame(g);
  EXPECT_FALSE(g.quitRequested) << "stopped at frame " << t.host.frame();

  EXPECT_EQ(shipsTaken, (std::vector<std::string>{"ENDEAVOR", "TX MAURUDER", "SEELIAN", "Q-5", "INVADER IV"}));
  // Per ship: a line of 150 for each row between the bottom and the target line, 2000 for
  // the clear that takes it, 1000 when the next one begins.
  const int rowsBelow[] = {26 - 22, 28 - 22, 28 - 22, 30 - 20, 33 - 20};
  int expected = 0;
  std::vector<int> expectedAtStart;
  for (int rows : rowsBelow) {
    expectedAtStart.push_back(expected);
    expected += 150 * rows + 2000 + 1000;
  }
  EXPECT_EQ(scoreWhenShipBegan, expectedAtStart);
  EXPECT_EQ(gs.score, expected);
  EXPECT_EQ(clears, 4 + 6 + 6 + 10 + 13 + 5);
  EXPECT_EQ(gs.level, 6);
  EXPECT_GE(gs.endingTimer, 831);
  ASSERT_GT(escFrame, 0);
  // Esc in the ending went straight to recording: the name and score are on disk.
  std::ifstream in("hi_score_file.dat", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("ACE"), std::string::npos) << file.str();
  EXPECT_NE(file.str().find(std::to_string(expected)), std::string::npos) << file.str();
}

TEST_F(Scenario, AClassicGamePlayedToItsLoss) {
  startClassicGame(g);
  t.host.press(Key::Down);
  t.host.press(Key::N);  // for the play-again question
  int lostAt = 0;
  t.host.onFrame = [&](ScriptedHost&, int frame) {
    if (gs.gameOver && lostAt == 0) lostAt = frame;
  };
  t.host.closeAt(20000);
  runGame(g);
  EXPECT_FALSE(g.quitRequested) << "stopped at frame " << t.host.frame();
  ASSERT_GT(lostAt, 0);
  EXPECT_TRUE(gs.gameOver);
  EXPECT_EQ(gs.gameOverTimer, 160);
  EXPECT_NEAR(gs.labelScaleX, 3.0f, 1e-5);
  EXPECT_FALSE(gs.playAgain);
  // The play field's top rows are blocked where the pieces came in.
  int filled = 0;
  for (int c = 1; c <= 10; ++c) filled += cellAt(gs.field, c, 1).state == CellState::Filled;
  EXPECT_GT(filled, 0);
  // The frame before lostAt lost the game and counted 1; 159 more reach 160, then the
  // play-again screen slides away in 33.
  EXPECT_EQ(t.host.frame(), (lostAt - 1) + 159 + 33);
}

}  // namespace
}  // namespace play
