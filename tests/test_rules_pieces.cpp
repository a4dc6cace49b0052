// Piece shapes, the layout around the pivot, spawning, the next piece and drawing.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "campaign/playfield_draw.h"
#include "core/field.h"
#include "core/game.h"
#include "core/pieces.h"
#include "gfx/draw.h"
#include "tests/support/game_fixture.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;

// The four cells of a normal piece around a pivot at (0, 0).
CellSet shapeOf(int type, int rotation) {
  // The offset table holds three cells and leaves out the pivot, so the pivot is put in by hand. A
  // repeated offset would collapse in the set and leave fewer than four cells.
  CellSet s{{0, 0}};
  const Offset* off = pieceOffsets(type, rotation);
  for (int k = 0; k < 3; ++k) s.insert({off[k].dc, off[k].dr});
  return s;
}

// A quarter turn counter-clockwise as seen on screen (rows grow downwards).
CellSet turnedLeft(const CellSet& s) {
  CellSet t;
  // The cell to the right, (1, 0), becomes (0, -1), which is above because rows grow downwards;
  // the cell below, (0, 1), becomes (1, 0), to the right.
  for (auto [dc, dr] : s) t.insert({dr, -dc});
  return t;
}

struct PieceTest : ::testing::Test, BareGame {
  // Queues the middle of the k-th of n equal slices, clear of the slice edges, so a draw from 1 to
  // n yields k. For k = 10 and n = 12 that is 9.5 / 12, about 0.79.
  void script(int k, int n) { g.rng.scripted.push_back((k - 0.5) / n); }
  CellSet pieceCellSet() const {
    CellSet s;
    // Cells count from 1 and cell 1 is the pivot. Rows are floats, and the cast drops a fraction
    // towards zero, so compare only pieces that sit on whole rows.
    for (int k = 1; k <= 4; ++k) s.insert({gs.pieceCells[k].col, static_cast<int>(gs.pieceCells[k].row)});
    return s;
  }
};

TEST(PieceShapes, EachTurnIsAQuarterTurnCounterClockwise) {
  // Types 1 and 2 stay out: the square has one state, and the line's upright state reaches rows -1
  // to 2 around the pivot where a true quarter turn would give -2 to 1.
  for (int type = 3; type <= 7; ++type) {
    SCOPED_TRACE(type);
    int count = pieceRotationCount(type);
    // This has to stop the test, because a count of zero would divide by zero in the modulo below.
    ASSERT_TRUE(count == 2 || count == 4);
    // Four-state pieces turn all the way round; two-state pieces turn once and come back.
    int turns = count == 4 ? 4 : 1;
    for (int r = 1; r <= turns; ++r) {
      // Rotations count from 1, so with four states 4 % 4 + 1 leads from the last back to the
      // first.
      int next = r % count + 1;
      EXPECT_EQ(turnedLeft(shapeOf(type, r)), shapeOf(type, next)) << "rotation " << r;
    }
  }
}

TEST(PieceShapes, EveryShapeHasFourDistinctCells) {
  for (int type = 1; type <= 7; ++type)
    for (int r = 1; r <= pieceRotationCount(type); ++r) EXPECT_EQ(shapeOf(type, r).size(), 4u) << type << "/" << r;
}

TEST_F(PieceTest, TheLineAlternatesAroundAFixedPivot) {
  gs.pieceType = 1;
  gs.pieceCells[1] = {5, 8.0f};
  const CellSet flat{{4, 8}, {5, 8}, {6, 8}, {7, 8}};
  const CellSet upright{{5, 7}, {5, 8}, {5, 9}, {5, 10}};
  // The pivot is set once, before the loop, so going through both states twice also shows that a
  // layout does not shift it.
  for (int r : {1, 2, 1, 2}) {
    gs.pieceRotation = r;
    layOutPiece(g);
    EXPECT_EQ(gs.rotationCount, 2);
    EXPECT_EQ(pieceCellSet(), r == 1 ? flat : upright);
  }
}

TEST_F(PieceTest, TheSquareHasOneState) { EXPECT_EQ(pieceRotationCount(2), 1); }

TEST_F(PieceTest, ThePieceBlinksIntoItsSecondTileStyle) {
  // Entry 0 is filler because types start at 1. Type 3, for example, shows tile 8 up to tick 25
  // and tile 8 + 7 = 15 from tick 26.
  const std::array<int, 8> tiles{0, 4, 3, 8, 5, 6, 7, 9};
  for (int type = 1; type <= 7; ++type)
    for (int blink : {1, 25, 26, 40}) {
      gs.pieceType = type;
      gs.pieceRotation = 1;
      gs.blinkTick = blink;
      layOutPiece(g);
      EXPECT_EQ(gs.pieceImage, tiles[type] + (blink > 25 ? 7 : 0)) << type << " at " << blink;
    }
}

TEST_F(PieceTest, BombLayoutMovesSpentCellsAndLeavesTheirState) {
  // For a bomb, pieceType holds its size, here 3, which uses all six cells.
  gs.pieceType = 3;
  gs.pieceRotation = 2;
  gs.bombCells[1].col = 25;
  gs.bombCells[1].row = 4.0f;
  // Alternating states would expose a layout that rewrites them or skips the spent cells.
  for (int i = 1; i <= 6; ++i) gs.bombCells[i].state = i % 2 ? BombCellState::Live : BombCellState::Spent;
  layOutBomb(g);
  EXPECT_EQ(gs.rotationCount, 2);
  // Indexed like bombCells, with entry 0 unused, so this pins which cell goes where and not only
  // the overall shape.
  const std::array<std::pair<int, float>, 7> expected{
      {{0, 0}, {25, 4}, {24, 4}, {26, 4}, {25, 5}, {24, 5}, {26, 5}}};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(gs.bombCells[i].col, expected[i].first);
    EXPECT_EQ(gs.bombCells[i].row, expected[i].second);
    EXPECT_EQ(gs.bombCells[i].state, i % 2 ? BombCellState::Live : BombCellState::Spent);
  }
}

TEST_F(PieceTest, BombShapesInEveryRotation) {
  struct Case {
    int size, rotation, rotations;
    CellSet cells;  // around a pivot at (0, 0)
  };
  const Case cases[] = {
      {1, 1, 2, {{0, 0}, {1, 0}}},
      {1, 2, 2, {{0, 0}, {0, 1}}},
      {2, 1, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {3, 1, 2, {{0, 0}, {1, 0}, {0, -1}, {1, -1}, {0, 1}, {1, 1}}},
      {3, 2, 2, {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.rotation));
    gs.pieceType = c.size;
    gs.pieceRotation = c.rotation;
    gs.bombCells[1].col = 0;
    gs.bombCells[1].row = 0.0f;
    layOutBomb(g);
    CellSet cells;
    // A bomb of size n fills the first 2 * n cells; size 1 uses cells 1 and 2, and the rest are
    // not compared.
    for (int i = 1; i <= 2 * c.size; ++i) cells.insert({gs.bombCells[i].col, static_cast<int>(gs.bombCells[i].row)});
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(gs.rotationCount, c.rotations);
  }
}

// Of the twelve values of the draw made for the piece after the next, only 10 makes a bomb.
TEST_F(PieceTest, TheTenthOfTwelveDrawsMakesABomb) {
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    startCampaign(g);
    // Values left in the queue would be drawn before the scripted one, so it is emptied before
    // each of the two checks.
    g.rng.scripted.clear();
    script(k, 12);
    chooseNextPiece(g);
    EXPECT_EQ(gs.nextPieceKind, k == 10 ? PieceKind::Bomb : PieceKind::Normal);
    g.rng.scripted.clear();
    script(k, 12);
    startShip(g);
    EXPECT_EQ(gs.nextPieceKind, k == 10 ? PieceKind::Bomb : PieceKind::Normal) << "at the start of a ship";
  }
}

TEST_F(PieceTest, TheFirstPieceOfEveryGameIsTheSquare) {
  for (int ship = 1; ship <= 5; ++ship) {
    startCampaign(g);
    // The level must be set before startShip, which sets up the ship under test.
    gs.level = ship;
    startShip(g);
    EXPECT_EQ(gs.pieceKind, PieceKind::Normal);
    EXPECT_EQ(gs.pieceType, 2);
    EXPECT_EQ(gs.pieceRotation, 1);
  }
  startClassicGame(g);
  EXPECT_EQ(gs.pieceKind, PieceKind::Normal);
  EXPECT_EQ(gs.pieceType, 2);
  EXPECT_EQ(gs.pieceRotation, 1);
}

TEST_F(PieceTest, NewPiecesStartInTheGateOrInTheTopThreeClassicRows) {
  for (int mode : {1, 2}) {
    if (mode == 1)
      startCampaign(g);
    else
      startClassicGame(g);
    for (int type = 1; type <= 7; ++type) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " type " << type);
      // spawnPiece turns the waiting piece into the current one, so the type to test goes into the
      // next-piece fields.
      gs.nextPieceKind = PieceKind::Normal;
      gs.nextPieceType = type;
      spawnPiece(g);
      EXPECT_EQ(gs.pieceType, type);
      EXPECT_EQ(gs.gravityTick, 2);
      for (auto [col, row] : pieceCellSet()) {
        if (mode == 1) {
          EXPECT_TRUE(col >= 24 && col <= 27 && row >= -2 && row <= 0) << col << "," << row;
        } else {
          EXPECT_TRUE(col >= 1 && col <= 10 && row >= 1 && row <= 3) << col << "," << row;
        }
      }
    }
  }
  // The loop above ended in a classic game, and bombs belong to the campaign.
  startCampaign(g);
  for (int size = 1; size <= 3; ++size) {
    gs.nextBombSize = size;
    spawnBomb(g);
    EXPECT_EQ(gs.pieceType, size);
    for (int i = 1; i <= 6; ++i) {
      // With size 2, cells 1 to 4 are live and cells 5 and 6 are spent.
      EXPECT_EQ(gs.bombCells[i].state, i <= 2 * size ? BombCellState::Live : BombCellState::Spent);
      if (i <= 2 * size) {
        EXPECT_TRUE(gs.bombCells[i].col >= 24 && gs.bombCells[i].col <= 27);
        EXPECT_TRUE(gs.bombCells[i].row >= -2.0f && gs.bombCells[i].row <= 0.0f);
      }
    }
  }
}

TEST_F(PieceTest, SpawnDrawsInOrder) {
  startCampaign(g);
  // A normal piece whose follower is a bomb: the bomb's size is drawn before the type.
  gs.nextPieceKind = PieceKind::Bomb;
  // This type must reach pieceType before the second scripted draw replaces it with 6.
  gs.nextPieceType = 4;
  script(2, 3);
  script(6, 7);
  spawnPiece(g);
  EXPECT_EQ(gs.nextBombSize, 2);
  EXPECT_EQ(gs.nextPieceType, 6);
  EXPECT_EQ(gs.pieceType, 4);
  // Cells 7 to 12 belong to the waiting bomb, apart from cells 1 to 6 of the one in play. Its size
  // of 2 makes 7 to 10 live.
  for (int i = 7; i <= 12; ++i)
    EXPECT_EQ(gs.bombCells[i].state, i <= 10 ? BombCellState::Live : BombCellState::Spent);
  // A bomb whose follower is a normal piece: its size first, then the follower's type.
  gs.nextPieceKind = PieceKind::Normal;
  // The waiting size 3 becomes the current bomb's, and only then does the draw replace it with 1.
  gs.nextBombSize = 3;
  script(1, 3);
  script(2, 7);
  spawnBomb(g);
  EXPECT_EQ(gs.pieceType, 3);
  EXPECT_EQ(gs.nextBombSize, 1);
  EXPECT_EQ(gs.nextPieceType, 2);
  EXPECT_EQ(gs.pieceCells[5].col, 26);
  EXPECT_EQ(gs.pieceCells[5].row, -5.0f);
}

TEST_F(PieceTest, ClassicGamesNeverMakeBombs) {
  startClassicGame(g);
  script(10, 12);  // the draw that makes a bomb in the campaign
  chooseNextPiece(g);
  EXPECT_EQ(gs.nextPieceKind, PieceKind::Normal);
  for (int i = 0; i < 5000; ++i) {
    chooseNextPiece(g);
    // Stops at the first bomb, where an EXPECT could report thousands of failures.
    ASSERT_EQ(gs.pieceKind, PieceKind::Normal);
    ASSERT_EQ(gs.nextPieceKind, PieceKind::Normal);
  }
}

TEST_F(PieceTest, CampaignBombsOfTheThreeSizesComeWithEqualChance) {
  startCampaign(g);
  std::array<int, 4> bySize{};
  std::array<int, 8> byType{};
  int pieces = 60000, bombs = 0;
  for (int i = 0; i < pieces; ++i) {
    // Each call also moves the waiting piece into the current one, so counting the current piece
    // sees each draw one call later.
    chooseNextPiece(g);
    if (gs.pieceKind == PieceKind::Bomb) {
      ++bombs;
      ++bySize[gs.pieceType];
    } else {
      ++byType[gs.pieceType];
    }
  }
  // 60000 / 12 gives 5000 expected bombs, with 500 either way allowed. Each size then expects
  // about 1667 of them.
  EXPECT_NEAR(bombs, pieces / 12.0, pieces / 12.0 * 0.1);
  for (int size = 1; size <= 3; ++size) EXPECT_NEAR(bySize[size], bombs / 3.0, bombs / 3.0 * 0.1) << size;
  for (int type = 1; type <= 7; ++type)
    EXPECT_NEAR(byType[type], (pieces - bombs) / 7.0, (pieces - bombs) / 7.0 * 0.1) << type;
}

TEST_F(PieceTest, DrawPieceUsesTheModeTilesAtTheCellMinusTheViewOffset) {
  clearPage(workImage(g));
  // Slot 3 is the tile of the square at blink tick 1. The two modes get different colours, so a
  // tile taken from the wrong set shows up.
  g.blockImages[3] = createImage(8, 8);
  drawLine(g.blockImages[3], 0, 0, 7, 7, 0xFFFFFFFF, LineMode::FilledBox);
  g.classicBlockImages[3] = createImage(16, 16);
  drawLine(g.classicBlockImages[3], 0, 0, 15, 15, 0xFF00FF00, LineMode::FilledBox);
  struct Case {
    GameMode mode;
    int offX, offY;
    int32_t colour;
  };
  for (Case c : {Case{GameMode::Campaign, 0, 0, 0xFFFFFF}, Case{GameMode::Campaign, -20, 30, 0xFFFFFF},
                 Case{GameMode::Classic, 40, -10, 0x00FF00}}) {
    // Without this, pixels from the previous case could satisfy the checks.
    clearPage(workImage(g));
    gs.gameMode = c.mode;
    if (c.mode == GameMode::Campaign) {
      gs.fieldCentreX = 329, gs.fieldTopY = 40, gs.cellSize = 8, gs.fieldWidth = 50;
    } else {
      gs.fieldCentreX = 180, gs.fieldTopY = 80, gs.cellSize = 16, gs.fieldWidth = 10;
    }
    gs.viewOffsetX = c.offX;
    gs.viewOffsetY = c.offY;
    gs.pieceType = 2;
    gs.pieceRotation = 1;
    gs.blinkTick = 1;
    gs.pieceCells[1] = {6, 5.0f};
    // Must run before drawPiece, since it works out the tile and the cells around the pivot.
    layOutPiece(g);
    drawPiece(g);
    int size = gs.cellSize;
    for (auto [col, row] : pieceCellSet()) {
      // The offset is subtracted, so -20 moves the tiles 20 pixels to the right.
      double x = cellLeft(gs, col) - c.offX, y = cellTop(gs, row) - c.offY;
      EXPECT_EQ(getPixel(workImage(g), x, y), c.colour);
      // Together with the top left pixel, the opposite corner catches a tile of the wrong size or
      // one that is slightly shifted.
      EXPECT_EQ(getPixel(workImage(g), x + size - 1, y + size - 1), c.colour);
    }
    // The gap between tiles stays clear.
    double x = cellLeft(gs, 6) - c.offX - 1, y = cellTop(gs, 5) - c.offY;
    EXPECT_EQ(getPixel(workImage(g), x, y), 0);
  }
}

}  // namespace
