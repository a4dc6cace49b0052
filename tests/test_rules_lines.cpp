// The clear cycle: finding, flashing and removing full rows; conquest; scoring; speed-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/effects.h"
#include "core/field.h"
#include "core/game.h"
#include "core/lines.h"
#include "gfx/draw.h"
#include "tests/support/game_fixture.h"

namespace {

struct LinesTest : ::testing::Test, BareGame {
  void classic() {
    startClassicGame(g);
    gs.phase = Phase::PieceInPlay;
  }
  void campaign() {
    startCampaign(g);
    gs.phase = Phase::PieceInPlay;
  }
  // Cell states as their stored numbers, so the tables below stay short.
  int state(int col, int row) const { return static_cast<int>(cellAt(gs.field, col, row).state); }
  void fill(int col, int row, int state = 2, int look = 1) {
    setCell(gs.field, col, row, Cell{static_cast<CellState>(state), look});
  }
  void fillSpan(int row) {
    for (int c = hullSpanFirst(gs, row); c <= hullSpanLast(gs, row); ++c) fill(c, row);
  }
  // The clear cycle after a piece with its pivot in this row landed.
  void landAt(float pivotRow) {
    gs.pieceCells[1].row = pivotRow;
    gs.phase = Phase::FindLines;
    findFullLines(g);
  }
  std::vector<Cell> row(int r) const {
    std::vector<Cell> v;
    for (int c = 0; c < kFieldCols; ++c) v.push_back(cellAt(gs.field, c, r));
    return v;
  }
  int activeParticles() const {
    int n = 0;
    for (size_t i = 1; i < g.particles.size(); ++i) n += g.particles[i].active;
    return n;
  }
};

bool sameStates(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].state != b[i].state || (a[i].state == CellState::Filled && a[i].look != b[i].look)) return false;
  return true;
}

TEST_F(LinesTest, PivotInRowElevenClearsRowsTenAndTwelve) {
  classic();
  // A distinct pattern in every row, so any wrong move shows.
  for (int r = 1; r <= 20; ++r) fill(r % 10 + 1, r, 2, 1 + r % 3);
  fillSpan(10);
  fillSpan(12);
  for (int c = 1; c <= 9; ++c) fill(c, 11);  // row 11 not full
  std::vector<std::vector<Cell>> before(21);
  for (int r = 1; r <= 20; ++r) before[r] = row(r);

  landAt(11.0f);
  EXPECT_EQ(gs.clearedRows[1], 10);
  EXPECT_EQ(gs.clearedRows[2], 0);
  EXPECT_EQ(gs.clearedRows[3], 12);
  EXPECT_EQ(gs.clearedRows[4], 0);
  EXPECT_EQ(gs.phase, Phase::ClearFlash);
  EXPECT_EQ(gs.linesInClear, 2);
  EXPECT_EQ(gs.pendingScore, 350);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(state(c, 10), 1);  // emptied at once, before the flash

  gs.phase = Phase::RemoveRows;
  removeClearedRows(g);
  EXPECT_EQ(gs.phase, Phase::RecheckLines);
  // Rows 1..9 drop by two onto 3..11, row 11 drops by one onto 12; rows 1..2 are empty.
  for (int r = 3; r <= 11; ++r) EXPECT_TRUE(sameStates(row(r), before[r - 2])) << "row " << r;
  EXPECT_TRUE(sameStates(row(12), before[11]));
  for (int r = 13; r <= 20; ++r) EXPECT_TRUE(sameStates(row(r), before[r])) << "row " << r;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(state(c, r), 1) << c << "," << r;
}

TEST_F(LinesTest, RowOneIsLeftEmptyWhenTheRowsAboveDrop) {
  struct Case {
    const char* name;
    bool classicGame;
    int clearedRow;
    std::vector<int> rowOneBlocks;
    std::vector<int> rowOneAfter;  // columns of row 1 still filled afterwards: outside the span
  };
  const std::vector<Case> cases = {
      {"classic", true, 20, {3, 7}, {}},
      // Ship 1: row 1 is 20 wide, row 10 only 14: row 1 outside that narrower span stays.
      {"campaign, narrower row removed", false, 10, {17, 20, 32, 34}, {17, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.classicGame)
      classic();
    else
      campaign();
    for (int col : c.rowOneBlocks) fill(col, 1);
    fillSpan(c.clearedRow);
    int filledBefore = 0, filledAfter = 0;
    for (int r = 1; r <= gs.fieldRows; ++r)
      for (int col = 1; col <= gs.fieldWidth; ++col) filledBefore += state(col, r) == 2;
    landAt(static_cast<float>(c.clearedRow - 1));
    ASSERT_EQ(gs.linesInClear, 1);
    removeClearedRows(g);
    for (int col : c.rowOneBlocks) {
      bool moved = col >= hullSpanFirst(gs, c.clearedRow) && col <= hullSpanLast(gs, c.clearedRow);
      EXPECT_EQ(state(col, 2), moved ? 2 : 1) << col;
    }
    std::vector<int> stillInRowOne;
    for (int col = 1; col <= gs.fieldWidth; ++col)
      if (state(col, 1) == 2) stillInRowOne.push_back(col);
    EXPECT_EQ(stillInRowOne, c.rowOneAfter);
    for (int r = 1; r <= gs.fieldRows; ++r)
      for (int col = 1; col <= gs.fieldWidth; ++col) filledAfter += state(col, r) == 2;
    // Removing one row of w cells takes w filled cells away; nothing is made up.
    int w = hullSpanLast(gs, c.clearedRow) - hullSpanFirst(gs, c.clearedRow) + 1;
    EXPECT_EQ(filledAfter, filledBefore - w);
  }
}

TEST_F(LinesTest, AFullRowAtOrBelowTheTargetLineLiftsTheRowsUnderIt) {
  campaign();
  fillSpan(24);
  std::vector<std::vector<Cell>> before(27);
  for (int r = 1; r <= 26; ++r) before[r] = row(r);
  landAt(23.0f);  // rows 22..25; only 24 is full
  EXPECT_EQ(gs.clearedRows[3], 24);
  EXPECT_EQ(gs.clearedRows[1] + gs.clearedRows[2] + gs.clearedRows[4], 0);
  removeClearedRows(g);
  for (int r = 1; r <= 23; ++r) EXPECT_TRUE(sameStates(row(r), before[r])) << "row " << r;
  EXPECT_TRUE(sameStates(row(24), before[25]));
  EXPECT_TRUE(sameStates(row(25), before[26]));
  for (int c = 1; c <= 50; ++c) EXPECT_EQ(state(c, 26), c >= 19 && c <= 32 ? 4 : 3) << c;
  EXPECT_EQ(gs.shipTakenTimer, 0);
  EXPECT_EQ(gs.pendingScore, 150);
  EXPECT_EQ(g.banner.text, "LINE CLEARED!");
  EXPECT_EQ(g.banner.x, 460.0f);
}

TEST_F(LinesTest, FiveLinesAtTheTargetLineTakeTheFirstShip) {
  campaign();
  for (int line = 1; line <= 5; ++line) {
    SCOPED_TRACE(line);
    gs.pendingScore = 0;
    gs.linesInClear = 0;
    g.banner = Banner{};
    fillSpan(22);
    landAt(21.0f);
    ASSERT_EQ(gs.clearedRows[3], 22);
    removeClearedRows(g);
    int conqueredRows = 0;
    for (int r = 1; r <= 26; ++r) conqueredRows += state(25, r) == 4;
    EXPECT_EQ(conqueredRows, line);
    if (line < 5) {
      EXPECT_EQ(gs.shipTakenTimer, 0);
      EXPECT_EQ(g.banner.text, line == 4 ? "ALMOST THERE - CONQUER!" : "LINE CLEARED!");
    } else {
      EXPECT_EQ(gs.shipTakenTimer, 1);
      EXPECT_EQ(gs.pendingScore, 2000);
      EXPECT_EQ(gs.conquerRow, 22);
    }
  }
}

// Several full rows in one clear at and around the first ship's target line (row 22 of
// 26): rows above it drop the field above them, rows at or below it lift the rows under
// them, each bringing a conquered row in at the bottom; the slots of the rows still to be
// removed follow the rows they name.
TEST_F(LinesTest, SeveralFullRowsAtAndAroundTheTargetLine) {
  constexpr int C = -1;  // a conquered row
  struct Case {
    const char* name;
    std::vector<int> full;
    float pivotRow;
    int conqueredBefore;          // conquered rows at the bottom before the clear
    int drops;                    // rows 1..21 end up this many rows lower
    std::vector<int> rowsFrom;    // rows 22..26 afterwards: the row they held before, or C
    std::vector<int> slotsAfter;  // slots 1..4 after the removal
    int points;
    const char* banner;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"two at and below", {22, 23}, 22.0f, 0, 0, {24, 25, 26, C, C}, {0, 22, 22, 0}, 350, "DOUBLE LINE!", false},
      {"two across", {21, 22}, 21.0f, 0, 1, {23, 24, 25, 26, C}, {0, 21, 22, 0}, 350, "DOUBLE LINE!", false},
      {"three across", {21, 22, 23}, 22.0f, 0, 1, {24, 25, 26, C, C}, {21, 22, 22, 0}, 600, "TRIPLE LINE!", false},
      {"four across",
       {20, 21, 22, 23},
       21.0f,
       0,
       2,
       {24, 25, 26, C, C},
       {21, 21, 22, 22},
       900,
       "FOUR LINES - WOHO!",
       false},
      {"four down to the last row",
       {23, 24, 25, 26},
       24.0f,
       0,
       0,
       {22, C, C, C, C},
       {23, 23, 23, 23},
       900,
       "ALMOST THERE - CONQUER!",
       false},
      {"three that take the ship",
       {22, 23, 24},
       23.0f,
       2,
       0,
       {C, C, C, C, C},
       {22, 22, 22, 0},
       2000,
       "ALMOST THERE - CONQUER!",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    g.banner = Banner{};
    // An empty hull with one block in every row, each row's own, then the full rows.
    for (int r = 1; r <= 26; ++r) {
      for (int col = hullSpanFirst(gs, r); col <= hullSpanLast(gs, r); ++col) fill(col, r, 1);
      fill(19 + r % 14, r, 2, 1 + r / 14);
    }
    for (int k = 0; k < c.conqueredBefore; ++k)
      for (int col = 19; col <= 32; ++col) fill(col, 26 - k, 4);
    for (int r : c.full) fillSpan(r);
    std::vector<std::vector<Cell>> before(27);
    for (int r = 1; r <= 26; ++r) before[r] = row(r);
    // The 14 columns of the hull below row 8, the columns every removal here moves.
    auto sameSpan = [&](int r, int from) {
      const std::vector<Cell> now = row(r);
      return sameStates({now.begin() + 19, now.begin() + 33},
                        {before[from].begin() + 19, before[from].begin() + 33});
    };

    landAt(c.pivotRow);
    std::vector<int> found;
    for (int k = 1; k <= 4; ++k)
      if (gs.clearedRows[k] > 0) found.push_back(gs.clearedRows[k]);
    EXPECT_EQ(found, c.full);
    removeClearedRows(g);

    for (int r = 1; r <= 21; ++r) {
      if (r <= c.drops)
        for (int col = 19; col <= 32; ++col) EXPECT_EQ(state(col, r), 1) << col << "," << r;
      else
        EXPECT_TRUE(sameSpan(r, r - c.drops)) << "row " << r;
    }
    for (int r = 22; r <= 26; ++r) {
      const int from = c.rowsFrom[r - 22];
      if (from == C) {
        for (int col = 19; col <= 32; ++col) EXPECT_EQ(state(col, r), 4) << col << "," << r;
        EXPECT_EQ(state(18, r), 3) << r;  // the hull wall stays
        EXPECT_EQ(state(33, r), 3) << r;
      } else {
        EXPECT_TRUE(sameSpan(r, from)) << "row " << r << " holds row " << from;
      }
    }
    EXPECT_EQ(std::vector<int>(gs.clearedRows.begin() + 1, gs.clearedRows.begin() + 5), c.slotsAfter);
    EXPECT_EQ(gs.pendingScore, c.points);
    EXPECT_EQ(g.banner.text, c.banner);
    EXPECT_EQ(gs.shipTakenTimer, c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(gs.conquerRow, 22);
    }
  }
}

TEST_F(LinesTest, WhatMakesARowFull) {
  struct Case {
    const char* name;
    int odd;  // the state of column 25 in an otherwise filled hull row
    bool full;
  };
  const std::vector<Case> cases = {{"all filled", 2, true},
                                   {"one gap", 1, false},
                                   {"one conquered cell", 4, false},
                                   {"outside-hull cell", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    campaign();
    fillSpan(12);
    fill(25, 12, c.odd);
    EXPECT_EQ(rowFull(gs, 12), c.full);
    landAt(12.0f);
    EXPECT_EQ(gs.linesInClear, c.full ? 1 : 0);
    EXPECT_EQ(gs.phase, c.full ? Phase::ClearFlash : Phase::NextPiece);
  }
}

TEST_F(LinesTest, LinePointsAndBanners) {
  struct Case {
    int lines;
    bool silent;
    int points;
    const char* text;
    float x;
  };
  const std::vector<Case> cases = {
      {1, true, 150, "LINE CLEARED!", 460},       {2, true, 350, "DOUBLE LINE!", 460},
      {3, true, 600, "TRIPLE LINE!", 460},        {4, true, 900, "FOUR LINES - WOHO!", 430},
      {4, false, 900, "FOUR LINES - WOHO!", 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    g.silentBuild = c.silent;
    classic();
    g.banner = Banner{};
    for (int r = 21 - c.lines; r <= 20; ++r) fillSpan(r);
    landAt(18.0f);
    EXPECT_EQ(gs.pendingScore, c.points);
    EXPECT_EQ(gs.linesInClear, c.lines);
    EXPECT_EQ(gs.linesTotal, c.lines);
    removeClearedRows(g);
    EXPECT_EQ(g.banner.text, c.text);
    EXPECT_EQ(g.banner.x, c.x);
    EXPECT_EQ(g.banner.framesLeft, 100);
  }
}

TEST_F(LinesTest, TheRecheckScansTheWholeFieldAndCarriesTheCountOn) {
  classic();
  gs.linesInClear = 1;
  gs.pendingScore = 150;
  fillSpan(7);
  fillSpan(15);
  gs.phase = Phase::RecheckLines;
  recheckFullLines(g);
  EXPECT_EQ(gs.phase, Phase::ClearFlash);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(gs.clearedRows[k], k == 7 || k == 15 ? k : 0) << k;
  EXPECT_EQ(gs.pendingScore, 150 + 200 + 250);
  recheckFullLines(g);  // both rows were emptied: nothing more
  EXPECT_EQ(gs.phase, Phase::NextPiece);
}

TEST_F(LinesTest, SpeedUp) {
  struct Case {
    const char* name;
    bool classicGame;
    int level, linesBefore, newLines, fallBefore;
    int levelAfter, linesAfter, fallAfter;
  };
  const std::vector<Case> cases = {
      {"classic 9 + 1", true, 1, 9, 1, 55, 2, 0, 50},
      {"classic 8 + 4 rises once", true, 1, 8, 4, 55, 2, 0, 50},
      {"classic 8 + 1 waits", true, 1, 8, 1, 55, 1, 9, 55},
      {"classic level 11 stays", true, 11, 9, 1, 10, 11, 0, 5},
      {"campaign speeds up by one", false, 1, 5, 1, 60, 1, 0, 59},
      {"campaign never below 5", false, 4, 5, 1, 5, 4, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.classicGame)
      classic();
    else
      campaign();
    gs.level = c.level;
    gs.linesThisLevel = c.linesBefore;
    gs.fallPeriod = c.fallBefore;
    int bottom = c.classicGame ? 20 : 12;
    for (int r = bottom + 1 - c.newLines; r <= bottom; ++r) fillSpan(r);
    landAt(static_cast<float>(bottom - 2));
    ASSERT_EQ(gs.linesInClear, c.newLines);
    applySpeedUp(g);
    EXPECT_EQ(gs.level, c.levelAfter);
    EXPECT_EQ(gs.linesThisLevel, c.linesAfter);
    EXPECT_EQ(gs.fallPeriod, c.fallAfter);
  }
  classic();
  gs.linesThisLevel = 10;
  applySpeedUp(g);
  EXPECT_EQ(gs.edgeColour, 0xFF46000Au);  // level 2's colours
  EXPECT_EQ(gs.gridColour, 0xFF8C3214u);
}

TEST_F(LinesTest, TheFlashCoversTheHullSpanAtTheRestingPlace) {
  struct Case {
    bool classicGame;
    int row, effectTick;
    uint16_t colour;
    int sparks;  // on the 49th frame
  };
  const std::vector<Case> cases = {
      {false, 12, 1, toRgb565(0xFFFF0000), 28},
      {false, 5, 5, toRgb565(0xFF370000), 40},  // ship 1 row 5 is 20 wide
      {true, 20, 4, toRgb565(0xFFFF0000), 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    if (c.classicGame)
      classic();
    else
      campaign();
    clearParticles(g);
    gs.viewOffsetX = -200;  // the screen is sliding; the flash ignores it
    gs.viewOffsetY = 37;
    gs.effectTick = c.effectTick;
    gs.clearedRows.fill(0);
    gs.clearedRows[2] = c.row;
    gs.phase = Phase::ClearFlash;
    gs.clearAnimStep = 47;
    clearPage(workImage(g));
    flashClearedRows(g);
    EXPECT_EQ(gs.phase, Phase::ClearFlash);
    EXPECT_EQ(activeParticles(), 0);
    int x1 = static_cast<int>(cellLeft(gs, hullSpanFirst(gs, c.row)));
    // Up to the next pitch: the box takes in the gap after the last tile and below the row.
    int x2 = static_cast<int>(cellLeft(gs, hullSpanLast(gs, c.row))) + gs.cellSize;
    int y1 = static_cast<int>(cellTop(gs, c.row)), y2 = y1 + gs.cellSize;
    auto px = [&](int x, int y) { return row16(workImage(g), y)[x]; };
    EXPECT_EQ(px(x1, y1), c.colour);
    EXPECT_EQ(px(x2, y2), c.colour);
    EXPECT_EQ(px(x1 - 1, y1), 0);
    EXPECT_EQ(px(x2 + 1, y2), 0);
    EXPECT_EQ(px(x1, y1 - 1), 0);
    EXPECT_EQ(px(x1, y2 + 1), 0);
    flashClearedRows(g);  // the 49th frame: sparks along the row
    EXPECT_EQ(activeParticles(), c.sparks);
    flashClearedRows(g);  // the 50th: on to the removal
    EXPECT_EQ(gs.phase, Phase::RemoveRows);
  }
}

}  // namespace
