// Game starts: the ship hulls with their pre-built rows, the classic field, the geometry.
#include <gtest/gtest.h>

#include <vector>

#include "core/field.h"
#include "core/game.h"
#include "tests/support/game_fixture.h"

namespace {

struct FieldTest : ::testing::Test, BareGame {
  // The numbers compared below: 0 is solid, 1 empty, 2 filled, 3 outside the hull, 4 conquered.
  // Renumbering CellState breaks these checks without a compile error.
  int state(int col, int row) const {
    return static_cast<int>(cellAt(gs.field, col, row).state);
  }  // the stored number
  // startCampaign sets up ship 1. The other ships are started on top of it by changing the level,
  // so they also have to cope with what ship 1 left in the field.
  void startShipNumber(int ship) {
    startCampaign(g);
    if (ship != 1) {
      gs.level = ship;
      startShip(g);
    }
  }
  // A random integer 1..n drawn as k.
  void script(int k, int n) { g.rng.scripted.push_back((k - 0.5) / n); }
};

// Every cell outside columns 1..fieldWidth and rows -2..fieldRows is solid.
void expectClosedField(const GameState& gs) {
  for (int r = kFieldRowMin; r <= kFieldRowMax; ++r)
    for (int c = 0; c < kFieldCols; ++c)
      if (c < 1 || c > gs.fieldWidth || r > gs.fieldRows) {
        // ASSERT leaves only this helper, at the first bad cell; the calling test runs on.
        ASSERT_EQ(cellAt(gs.field, c, r).state, CellState::Solid) << c << "," << r;
      }
}

TEST_F(FieldTest, EveryShipHasItsHullPreBuiltRowsAndGate) {
  struct Case {
    int ship;
    const char* name;
    // Rows from fillRow down to fieldRows are pre-built: ship 1 has 22..26, ship 3 has 19..28.
    // fillRow and targetRow are separate settings that coincide for ship 1 alone.
    int fieldRows, fillRow, targetRow;
    int lowFirst, lowLast;  // hull span of the pre-built rows
  };
  const std::vector<Case> cases = {
      {1, "ENDEAVOR", 26, 22, 22, 19, 32},   {2, "TX MAURUDER", 28, 20, 22, 19, 32},
      {3, "SEELIAN", 28, 19, 22, 19, 32},    {4, "Q-5", 30, 18, 20, 19, 32},
      {5, "INVADER IV", 33, 17, 20, 20, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double seed : {1.0, 2.0, 3.0}) {
      // Seeded before the start, because the start itself draws the looks and gaps.
      seedRandom(g.rng, seed);
      startShipNumber(c.ship);
      ASSERT_EQ(gs.shipName, c.name);
      ASSERT_EQ(gs.fieldRows, c.fieldRows);
      ASSERT_EQ(gs.hullFillRow, c.fillRow);
      ASSERT_EQ(gs.targetRow, c.targetRow);
      expectClosedField(gs);
      for (int r = 1; r <= gs.fieldRows; ++r) {
        // Above fillRow the span only sorts cells into inside and outside; from fillRow down it is
        // also held to the table.
        int first = hullSpanFirst(gs, r), last = hullSpanLast(gs, r);
        if (r >= c.fillRow) {
          EXPECT_EQ(first, c.lowFirst);
          EXPECT_EQ(last, c.lowLast);
        }
        int gaps = 0;
        for (int col = 1; col <= gs.fieldWidth; ++col) {
          Cell cell = cellAt(gs.field, col, r);
          bool inHull = col >= first && col <= last;
          if (!inHull) {
            ASSERT_EQ(cell.state, CellState::OutsideHull) << col << "," << r;
          } else if (r < c.fillRow) {
            ASSERT_EQ(cell.state, CellState::Empty) << col << "," << r;  // hollow above the pre-built part
          } else {
            ASSERT_TRUE(cell.state == CellState::Empty || cell.state == CellState::Filled) << col << "," << r;
            if (cell.state == CellState::Filled) {
              // The look is one more than a draw of 1..3, hence 2..4.
              ASSERT_TRUE(cell.look >= 2 && cell.look <= 4);
            }
            gaps += cell.state == CellState::Empty;
          }
        }
        if (r >= c.fillRow) {
          // With no gap at all the row would already be full when play begins.
          EXPECT_TRUE(gaps >= 1 && gaps <= 4) << "row " << r << " gaps " << gaps;
        }
      }
      // The entry gate: a four-column shaft, walls beside it.
      for (int r = -2; r <= 0; ++r)
        for (int col = 1; col <= gs.fieldWidth; ++col)
          ASSERT_EQ(state(col, r), col >= 24 && col <= 27 ? 1 : 3) << col << "," << r;
    }
  }
}

// Scripted draws are used up in the order they are pushed, so this pins the number and order of
// the start's draws too: one more or less before row 22 shifts the rest of the script.
TEST_F(FieldTest, GapDrawsThatMissAFilledCellAreRepeated) {
  // startShip runs here without startCampaign before it, so level, mode and width are set by hand.
  gs.level = 1;
  gs.gameMode = GameMode::Campaign;
  gs.fieldWidth = 50;
  // 0.5 / 12 is about 0.04, which gives 1 whether the range is 12, 7 or 3.
  for (int i = 0; i < 3; ++i) script(1, 12);             // the start's own draws
  // Rows -2..26 are 29 rows of 50 cells, so 1450 draws, one per cell.
  for (int i = 0; i < (26 + 3) * 50; ++i) script(3, 3);  // every structure look is 4
  // (3 - 0.5) / 4 = 0.625 falls in the third quarter. Five column draws follow for the three gaps,
  // because two of them are refused and do not count.
  script(3, 4);                                          // row 22: three gaps
  script(20, 50);
  script(20, 50);  // already a gap: drawn again
  script(1, 50);   // outside the hull: drawn again
  script(21, 50);
  script(32, 50);
  startShip(g);
  std::vector<int> gapsIn22;
  for (int col = 1; col <= 50; ++col)
    if (state(col, 22) == 1) gapsIn22.push_back(col);
  EXPECT_EQ(gapsIn22, (std::vector<int>{20, 21, 32}));
  EXPECT_EQ(cellAt(gs.field, 19, 22).look, 4);
  EXPECT_EQ(cellAt(gs.field, 10, 5).look, 4);  // looks are drawn for every cell, in or out
}

TEST_F(FieldTest, ShipStartDrawsTheNextPieceInOrder) {
  struct Case {
    int draw12, type, bombSize;
    // Live bomb cells run from 7 to 6 + 2 * bombSize: size 3 ends at 12, size 1 at 8.
    int nextKind, nextCol, lastLiveBomb;
  };
  const std::vector<Case> cases = {
      {10, 1, 3, 2, 25, 12},
      {9, 2, 1, 1, 26, 8},
      {1, 6, 2, 1, 26, 10},
      {12, 7, 1, 1, 25, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    gs.level = 1;
    // The order must match the start's own: out of 12 for the kind, 7 for the type, 3 for the bomb
    // size. Type and size are drawn whichever kind came up.
    script(c.draw12, 12);
    script(c.type, 7);
    script(c.bombSize, 3);
    startCampaign(g);
    EXPECT_EQ(gs.introTimer, 1200);
    EXPECT_EQ(static_cast<int>(gs.nextPieceKind), c.nextKind);
    EXPECT_EQ(gs.nextPieceType, c.type);
    EXPECT_EQ(gs.nextBombSize, c.bombSize);
    EXPECT_EQ(gs.pieceCells[5].col, c.nextCol);
    for (int i = 1; i <= 12; ++i)
      EXPECT_EQ(gs.bombCells[i].state, i >= 7 && i <= c.lastLiveBomb ? BombCellState::Live : BombCellState::Spent)
          << i;
    // The first piece is the square, waiting above the gate.
    EXPECT_EQ(gs.pieceKind, PieceKind::Normal);
    EXPECT_EQ(gs.pieceType, 2);
    EXPECT_EQ(gs.pieceCells[1].col, 26);
    EXPECT_EQ(gs.pieceCells[1].row, -5.0f);
  }
  gs.level = 3;
  startShip(g);
  EXPECT_EQ(gs.introTimer, 120);
}

TEST_F(FieldTest, CellGeometry) {
  struct Case {
    bool classic;
    int col;
    double row, left, top;
  };
  // The campaign pitch is 9 pixels: left = 95 + 9 * col, top = 40 + 9 * row, so row -2.5 gives
  // 17.5. The classic pitch is 17: left = 78 + 17 * col, top = 80 + 17 * row, so row 20 gives 420.
  const std::vector<Case> cases = {
      {false, 1, 1, 104, 49}, {false, 50, 0, 545, 40},  {false, 25, -2.5, 320, 17.5},
      {true, 1, 1, 95, 97},   {true, 10, 20, 248, 420},
  };
  for (const Case& c : cases) {
    if (c.classic)
      startClassicGame(g);
    else
      startCampaign(g);
    EXPECT_EQ(cellLeft(gs, c.col), c.left);
    EXPECT_EQ(cellTop(gs, c.row), c.top);
  }
}

// Ship 5 opens rows 27..33, which ship 1 lacks; they must be solid again after the restart.
TEST_F(FieldTest, ASecondCampaignAfterALargerShipLeavesNothingBelowTheNewField) {
  startShipNumber(5);
  ASSERT_EQ(gs.fieldRows, 33);
  startCampaign(g);
  ASSERT_EQ(gs.fieldRows, 26);
  expectClosedField(gs);
  for (int c = 1; c <= 50; ++c) EXPECT_EQ(state(c, 27), 0);
}

TEST_F(FieldTest, AClassicGameAfterACampaignSeesTwentyRowsOfTen) {
  startShipNumber(4);
  startClassicGame(g);
  EXPECT_EQ(gs.fieldRows, 20);
  EXPECT_EQ(gs.fieldWidth, 10);
  // One past the last row, so no classic row counts as at or below the target line and a clear
  // drops the rows above it.
  EXPECT_EQ(gs.targetRow, 21);
  expectClosedField(gs);
  for (int r = 1; r <= 20; ++r) {
    EXPECT_EQ(hullSpanFirst(gs, r), 1);
    EXPECT_EQ(hullSpanLast(gs, r), 10);
  }
  // Rows -2..0 are solid here: a classic field has no entry gate.
  for (int r = -2; r <= 21; ++r)
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(state(c, r), r >= 1 && r <= 20 ? 1 : 0) << c << "," << r;
  EXPECT_EQ(gs.fallPeriod, 55);
  EXPECT_EQ(gs.linesPerLevel, 9);
  EXPECT_EQ(gs.edgeColour, 0xFF000046u);
  EXPECT_EQ(gs.shipName, "Q-5");  // a classic start leaves the ship's name alone
}

TEST_F(FieldTest, ClassicStartPlacesTheSquareAndTheNextPivot) {
  struct Case {
    int nextType, col;
    float row;
  };
  const std::vector<Case> cases = {{1, 0, 0.0f}, {2, 1, 0.0f}, {3, 0, 1.0f},
                                   {5, 0, 0.0f}, {6, 1, 1.0f}, {7, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextType);
    // A classic start draws the type first, with no draw for the kind ahead of it.
    script(c.nextType, 7);
    startClassicGame(g);
    EXPECT_EQ(gs.pieceType, 2);
    EXPECT_EQ(gs.pieceCells[1].col, 6);
    EXPECT_EQ(gs.pieceCells[1].row, 1.0f);
    EXPECT_EQ(gs.nextPieceType, c.nextType);
    EXPECT_EQ(gs.pieceCells[5].col, c.col);
    EXPECT_EQ(gs.pieceCells[5].row, c.row);
    EXPECT_EQ(gs.viewOffsetX, -650);
  }
}

TEST_F(FieldTest, SetUpShipIgnoresAnUnknownShip) {
  startCampaign(g);
  // A full copy; a reference would make the comparisons below hold whatever setUpShip did.
  GameState before = gs;
  setUpShip(g, 0);
  setUpShip(g, 6);
  EXPECT_EQ(gs.fieldRows, before.fieldRows);
  EXPECT_EQ(gs.shipName, before.shipName);
  EXPECT_EQ(gs.hullRowWidth, before.hullRowWidth);
}

// A game quit with Y in the middle of a clear leaves the phase machine mid-cycle; the
// next game must start with a piece in play, not flash and remove rows of its new field.
TEST_F(FieldTest, AGameStartedAfterOneQuitMidClearStartsWithAPieceInPlay) {
  for (void (*start)(Game&) : {startCampaign, startClassicGame})
    for (Phase phase : {Phase::ClearFlash, Phase::RemoveRows, Phase::RecheckLines}) {
      startClassicGame(g);
      gs.phase = phase;
      // Row 20 stays noted as cleared, so a phase carried over would act on the new field's row
      // 20.
      gs.clearedRows[1] = 20;
      start(g);
      EXPECT_EQ(gs.phase, Phase::PieceInPlay) << "phase " << static_cast<int>(phase);
    }
}

}  // namespace
