// The five ships and the eleven classic levels as the player meets them: how fast a piece
// falls, how many lines bring the next speed-up, and the colours on the drawn field.
#include "campaign/decorations.h"
#include "core/lines.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

class Tables : public PlayTest {
 protected:
  // Frames between the second and third row step of the falling piece, with no key held.
  int framesPerRow() {
    std::vector<int> steps;
    float row = gs.pieceCells[1].row;
    for (int n = 1; n <= 400 && steps.size() < 3; ++n) {
      gameFrame(g);
      if (gs.pieceCells[1].row != row) {
        steps.push_back(n);
        row = gs.pieceCells[1].row;
      }
    }
    return steps.size() == 3 ? steps[2] - steps[1] : -1;
  }
  // Lines cleared since the last speed-up that make the piece fall one frame faster.
  int linesForSpeedUp() {
    const int before = gs.fallPeriod;
    for (int lines = 1; lines <= 20; ++lines) {
      gs.linesThisLevel = lines;
      applySpeedUp(g);
      if (gs.fallPeriod != before) return lines;
    }
    return -1;
  }
  // The middle of a cell's tile on the shown page.
  uint16_t cellPixel(int col, int row) {
    const int p = gs.cellSize + 1;
    return px(gs.fieldCentreX + (col - 1 - gs.fieldWidth / 2) * p + 4, gs.fieldTopY + row * p + 4);
  }
};

TEST_F(Tables, EachShipFallsLightsAndShadesItsHullByItsOwnRow) {
  struct Ship {
    int number;
    int framesPerRow, linesForSpeedUp;
    std::vector<std::pair<int, int>> widths;  // (first row, columns) of each run of hull rows
    uint32_t edge, dark, light, shade1, shade2, shade3;
  };
  const Ship ships[] = {
      {1, 60, 6, {{1, 20}, {9, 14}}, 0xFFF5F5F5, 0xFF414141, 0xFFAAAAAA, 0xFFC8C8C8, 0xFFB4B4B4, 0xFF969696},
      {2,
       55,
       6,
       {{1, 24}, {9, 16}, {11, 14}},
       0xFFC8B400,
       0xFF403700,
       0xFFE6D200,
       0xFFB9A500,
       0xFF9B8700,
       0xFF877300},
      {3, 45, 5, {{1, 18}, {13, 14}}, 0xFFA000A0, 0xFF350035, 0xFFD200D2, 0xFF8C008C, 0xFF6E006E, 0xFF5A005A},
      {4,
       40,
       4,
       {{1, 24}, {3, 22}, {5, 20}, {7, 18}, {9, 14}},
       0xFF009600,
       0xFF003A00,
       0xFF00BE00,
       0xFF007800,
       0xFF009600,
       0xFF00AA00},
      {5, 35, 4, {{1, 12}}, 0xFF0080BC, 0xFF003354, 0xFF00B3FF, 0xFF0096EB, 0xFF0078CD, 0xFF005AAF},
  };
  for (const Ship& s : ships) {
    SCOPED_TRACE("ship " + std::to_string(s.number));
    campaignOnShip(s.number);
    hideStars();
    EXPECT_EQ(framesPerRow(), s.framesPerRow);

    campaignOnShip(s.number);
    EXPECT_EQ(linesForSpeedUp(), s.linesForSpeedUp);

    // Known cells in the top rows of the hull: empty, conquered and the three structure looks.
    campaignOnShip(s.number);
    setCell(gs.field, 25, 1, Cell{CellState::Empty, 0});
    setCell(gs.field, 26, 1, Cell{CellState::Conquered, 0});
    setCell(gs.field, 24, 2, Cell{CellState::Filled, 2});
    setCell(gs.field, 25, 2, Cell{CellState::Filled, 3});
    setCell(gs.field, 26, 2, Cell{CellState::Filled, 4});
    beginFrame(g);
    clearPage(workImage(g));
    drawPlayField(g);
    drawShipPart(g, 100, 300, ShipPart::Deck, gs.edgeColour, gs.edgeColour);  // a deck: its window band is lit
    endFrame(g);
    EXPECT_EQ(cellPixel(25, 1), toRgb565(s.dark));
    EXPECT_EQ(cellPixel(26, 1), toRgb565(s.edge));
    EXPECT_EQ(cellPixel(24, 2), toRgb565(s.shade1));
    EXPECT_EQ(cellPixel(25, 2), toRgb565(s.shade2));
    EXPECT_EQ(cellPixel(26, 2), toRgb565(s.shade3));
    // The hull's side edges, one pixel outside its first and last cell, at mid-row.
    for (auto [row, width] : s.widths) {
      const int y = 40 + row * 9 + 4;
      EXPECT_EQ(px(329 - 1 - width / 2 * 9, y), toRgb565(s.edge)) << "left edge of row " << row;
      EXPECT_EQ(px(329 + width / 2 * 9, y), toRgb565(s.edge)) << "right edge of row " << row;
      EXPECT_EQ(px(329 + width / 2 * 9 + 1, y), 0) << "outside row " << row;
    }
    EXPECT_EQ(px(150, 307), toRgb565(s.light)) << "deck window band";
  }
}

TEST_F(Tables, EachClassicLevelHasItsSpeedAndColours) {
  struct Level {
    int number;
    int framesPerRow;
    uint32_t frame, fill, grid;
  };
  const Level levels[] = {
      {1, 55, 0xFF000046, 0xFF1441B4, 0xFF143296}, {2, 50, 0xFF46000A, 0xFFAA4114, 0xFF8C3214},
      {3, 45, 0xFF00320A, 0xFF2D960A, 0xFF28780A}, {4, 40, 0xFF110048, 0xFF4F0F9B, 0xFF450076},
      {5, 35, 0xFF4C1000, 0xFF7C3000, 0xFF621E00}, {6, 30, 0xFF002E2E, 0xFF005656, 0xFF004242},
      {7, 25, 0xFF4A4900, 0xFF727100, 0xFF5E5D00}, {8, 20, 0xFF5E2600, 0xFF864E00, 0xFF723A00},
      {9, 15, 0xFF003A5A, 0xFF006282, 0xFF004E6E}, {10, 10, 0xFF005E4B, 0xFF008673, 0xFF00725F},
      {11, 5, 0xFF31005E, 0xFF590086, 0xFF450072},
  };
  for (const Level& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l.number));
    classicInPlace();
    hideStars();
    // Every tenth line raises the level.
    for (int up = 2; up <= l.number; ++up) {
      EXPECT_EQ(linesForSpeedUp(), 10);
    }
    ASSERT_EQ(gs.level, l.number);
    presentField();
    EXPECT_EQ(px(95, 97), toRgb565(l.grid)) << "grid around column 1, row 1";
    EXPECT_EQ(px(100, 102), toRgb565(l.fill)) << "inside the empty cell";
    EXPECT_EQ(px(94, 200), toRgb565(l.frame)) << "inner frame";
    EXPECT_EQ(px(90, 200), toRgb565(l.grid)) << "frame band";
    EXPECT_EQ(framesPerRow(), l.framesPerRow);
  }
  // Past level 11 the colours stay and the speed does not rise further.
  EXPECT_EQ(linesForSpeedUp(), -1);
  EXPECT_EQ(gs.level, 11);
}

}  // namespace
}  // namespace play
