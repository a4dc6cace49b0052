// Game starts, the five ship hulls, the classic colours and the cell geometry.
#include "core/field.h"

#include "campaign/banner.h"
#include "campaign/effects.h"
#include "core/pieces.h"
#include "frontend/score_file.h"

namespace {

struct WidthRun {
  int32_t firstRow, lastRow, width;
};

struct ShipHull {
  const char* name;
  int32_t fieldRows;
  WidthRun widths[5];  // runs of rows with one width; unused runs have width 0
  int32_t hullFillRow, targetRow, fallPeriod, linesPerLevel;
  uint32_t edge, cells, light;
  std::array<uint32_t, 3> prebuiltShades;
};

const ShipHull kShips[kShipCount + 1] = {
    {},
    {"ENDEAVOR",
     26,
     {{1, 8, 20}, {9, 26, 14}},
     22,
     22,
     60,
     5,
     0xFFF5F5F5,
     0xFF414141,
     0xFFAAAAAA,
     {0xFFC8C8C8, 0xFFB4B4B4, 0xFF969696}},
    {"TX MAURUDER",
     28,
     {{1, 8, 24}, {9, 10, 16}, {11, 28, 14}},
     20,
     22,
     55,
     5,
     0xFFC8B400,
     0xFF403700,
     0xFFE6D200,
     {0xFFB9A500, 0xFF9B8700, 0xFF877300}},
    {"SEELIAN",
     28,
     {{1, 12, 18}, {13, 30, 14}},
     19,
     22,
     45,
     4,
     0xFFA000A0,
     0xFF350035,
     0xFFD200D2,
     {0xFF8C008C, 0xFF6E006E, 0xFF5A005A}},
    {"Q-5",
     30,
     {{1, 2, 24}, {3, 4, 22}, {5, 6, 20}, {7, 8, 18}, {9, 32, 14}},
     18,
     20,
     40,
     3,
     0xFF009600,
     0xFF003A00,
     0xFF00BE00,
     {0xFF007800, 0xFF009600, 0xFF00AA00}},
    {"INVADER IV",
     33,
     {{1, 36, 12}},
     17,
     20,
     35,
     3,
     0xFF0080BC,
     0xFF003354,
     0xFF00B3FF,
     {0xFF0096EB, 0xFF0078CD, 0xFF005AAF}},
};

// The classic well, set up as a ship is from kShips: ten columns all the way down, no
// pre-built rows, the target line below the last row (so it never takes a ship).
struct ClassicWell {
  int32_t fieldCentreX, fieldTopY, cellSize, fieldRows, fieldWidth;
  int32_t targetRow, hullFillRow, fallPeriod, linesPerLevel;
};

const ClassicWell kClassicWell = {
    .fieldCentreX = 180,
    .fieldTopY = 80,
    .cellSize = 16,
    .fieldRows = 20,
    .fieldWidth = 10,
    .targetRow = 21,
    .hullFillRow = 0,
    .fallPeriod = 55,
    .linesPerLevel = 9,
};

struct LevelColours {
  uint32_t edge, cells, grid;
};

const LevelColours kClassicColours[12] = {
    {},
    {0xFF000046, 0xFF1441B4, 0xFF143296},
    {0xFF46000A, 0xFFAA4114, 0xFF8C3214},
    {0xFF00320A, 0xFF2D960A, 0xFF28780A},
    {0xFF110048, 0xFF4F0F9B, 0xFF450076},
    {0xFF4C1000, 0xFF7C3000, 0xFF621E00},
    {0xFF002E2E, 0xFF005656, 0xFF004242},
    {0xFF4A4900, 0xFF727100, 0xFF5E5D00},
    {0xFF5E2600, 0xFF864E00, 0xFF723A00},
    {0xFF003A5A, 0xFF006282, 0xFF004E6E},
    {0xFF005E4B, 0xFF008673, 0xFF00725F},
    {0xFF31005E, 0xFF590086, 0xFF450072},
};

// Campaign: the hull with its pre-built lower rows, random gaps and the entry gate.
void fillHull(Game& g) {
  GameState& gs = g.gs;
  for (int r = -2; r <= gs.fieldRows; ++r) {
    for (int c = 1; c <= gs.fieldWidth; ++c) {
      Cell cell{CellState::Filled, randomInt(g, 3) + 1};
      if (r >= 1 && (c < hullSpanFirst(gs, r) || c > hullSpanLast(gs, r))) cell.state = CellState::OutsideHull;
      setCell(gs.field, c, r, cell);
    }
  }
  // Hollow above the pre-built part.
  for (int r = -2; r <= gs.hullFillRow - 1; ++r)
    for (int c = 1; c <= gs.fieldWidth; ++c)
      if (cellAt(gs.field, c, r).state != CellState::OutsideHull) setCellState(gs.field, c, r, CellState::Empty);
  // Gaps: every pre-built row has at least 12 filled cells, so this ends.
  for (int r = gs.hullFillRow; r <= gs.fieldRows; ++r) {
    const int wanted = randomInt(g, 4);
    int gaps = 0;
    while (gaps < wanted) {
      int c = randomInt(g, gs.fieldWidth);
      if (cellAt(gs.field, c, r).state == CellState::Filled) {
        setCellState(gs.field, c, r, CellState::Empty);
        ++gaps;
      }
    }
  }
  // The entry gate: a shaft four columns wide through rows -2..0.
  for (int r = -2; r <= 0; ++r)
    for (int c = 1; c <= gs.fieldWidth; ++c) {
      bool shaft = c > (gs.fieldWidth - 4) / 2 && c < gs.fieldWidth / 2 + 3;
      setCellState(gs.field, c, r, shaft ? CellState::Empty : CellState::OutsideHull);
    }
}

}  // namespace

double cellLeft(const GameState& gs, int col) {
  return gs.fieldCentreX + (col - 1 - gs.fieldWidth / 2) * (gs.cellSize + 1);
}

double cellTop(const GameState& gs, double row) { return gs.fieldTopY + row * (gs.cellSize + 1); }

void cellSparks(Game& g, int col, float row) {
  const float x = static_cast<float>(cellLeft(g.gs, col) + 4), y = static_cast<float>(cellTop(g.gs, row) + 4);
  for (int k = 0; k < 8; ++k) spawnParticle(g, x, y, ParticleKind::Spark, 100);
}

int hullWidth(const GameState& gs, int row) {
  if (row < 1 || row >= static_cast<int>(gs.hullRowWidth.size())) return 0;
  return gs.hullRowWidth[row];
}

int hullSpanFirst(const GameState& gs, int row) { return (gs.fieldWidth - hullWidth(gs, row)) / 2 + 1; }

int hullSpanLast(const GameState& gs, int row) { return gs.fieldWidth / 2 + hullWidth(gs, row) / 2; }

void setClassicLevelColours(GameState& gs, int level) {
  if (level < 1 || level > 11) return;
  gs.edgeColour = kClassicColours[level].edge;
  gs.cellColour = kClassicColours[level].cells;
  gs.gridColour = kClassicColours[level].grid;
}

namespace {

// What both kinds of game start from: no score, no lines, not lost, no clear under way
// (a game quit during a clear must not flash rows of the new field), no particles or
// flashes (a blast quit with Y would show in the new game's first frames), and the play
// screen sliding in.
void resetGame(Game& g, GameMode mode) {
  GameState& gs = g.gs;
  gs.gameMode = mode;
  gs.viewOffsetX = 0;
  gs.gameOverTimer = 0;
  gs.gameOver = false;
  gs.slidingIn = true;
  gs.score = 0;
  gs.linesTotal = 0;
  gs.phase = Phase::PieceInPlay;
  clearParticles(g);
  clearFlashes(g);
}

// What every ship and every classic game start from: the field's counters at zero.
void resetFieldCounters(GameState& gs) {
  gs.pendingScore = 0;
  gs.linesThisLevel = 0;
  gs.linesInClear = 0;
  gs.piecesSinceLine = 0;
  gs.shipTakenTimer = 0;
}

// The first piece is a square in its first turn, a normal piece is next, and no banner
// is left over.
void firstPieceSquare(Game& g) {
  GameState& gs = g.gs;
  gs.pieceType = Piece::Square;
  gs.pieceRotation = 1;
  gs.pieceKind = PieceKind::Normal;
  gs.nextPieceKind = PieceKind::Normal;
  clearBanner(g);
}

}  // namespace

void startCampaign(Game& g) {
  resetGame(g, GameMode::Campaign);
  GameState& gs = g.gs;
  gs.endingTimer = 0;
  gs.fieldCentreX = 329;
  gs.fieldTopY = 40;
  gs.cellSize = 8;
  gs.fieldWidth = 50;
  gs.bobDirection = BobDirection::Down;
  gs.bobOffset = 0;
  gs.panelSlide = 480;
  gs.panelScroll = 0;
  gs.viewOffsetY = -490;
  gs.level = 1;
  startShip(g);
}

void startClassicGame(Game& g) {
  resetGame(g, GameMode::Classic);
  g.gs.viewOffsetY = 0;
  setUpClassicGame(g);
}

void setUpClassicGame(Game& g) {
  GameState& gs = g.gs;
  resetFieldCounters(gs);
  gs.viewOffsetX = -650;
  gs.slidingIn = true;
  gs.endingTimer = 0;

  loadScoreTable(g, kClassicScoreFile, 10);

  const ClassicWell& w = kClassicWell;
  gs.fieldCentreX = w.fieldCentreX;
  gs.fieldTopY = w.fieldTopY;
  gs.cellSize = w.cellSize;
  gs.fieldRows = w.fieldRows;
  gs.fieldWidth = w.fieldWidth;
  setClassicLevelColours(gs, 1);
  for (int r = 1; r <= w.fieldRows; ++r) gs.hullRowWidth[r] = w.fieldWidth;

  gs.targetRow = w.targetRow;
  gs.hullFillRow = w.hullFillRow;
  gs.fallPeriod = w.fallPeriod;
  gs.linesPerLevel = w.linesPerLevel;
  gs.level = 1;
  gs.introTimer = 0;
  gs.gameOverTimer = 0;

  firstPieceSquare(g);
  gs.nextPieceType = randomInt(g, 7);
  placeInClassicWell(gs);
  if (startsShiftedRight(gs.pieceType)) gs.pieceCells[1].col += 1;
  if (startsShiftedRight(gs.nextPieceType)) gs.pieceCells[5].col += 1;

  armNextBomb(gs);
  fillPlayField(g);
}

void startShip(Game& g) {
  GameState& gs = g.gs;
  resetFieldCounters(gs);

  // The first ship has the long opening dialogue.
  gs.introTimer = gs.level == 1 ? kOpeningFrames : kCableFrames;

  // The first piece, a square, waits above the gate for the entry cable.
  firstPieceSquare(g);
  gs.pieceCells[1] = {25, -5.0f};
  gs.pieceCells[5] = {25, -5.0f};
  if (startsShiftedRight(gs.pieceType)) gs.pieceCells[1].col += 1;

  if (randomInt(g, 12) == 10) gs.nextPieceKind = PieceKind::Bomb;

  gs.bombCells[7].col = 25;
  gs.bombCells[7].row = -5.0f;

  gs.nextPieceType = randomInt(g, 7);
  gs.nextBombSize = randomInt(g, 3);
  if (startsShiftedRight(gs.nextPieceType)) gs.pieceCells[5].col += 1;

  armNextBomb(gs);

  setUpShip(g, gs.level);
  fillPlayField(g);
}

void setUpShip(Game& g, int ship) {
  if (ship < 1 || ship > kShipCount) return;
  GameState& gs = g.gs;
  const ShipHull& s = kShips[ship];
  gs.fieldRows = s.fieldRows;
  for (const WidthRun& run : s.widths)
    for (int r = run.firstRow; run.width > 0 && r <= run.lastRow; ++r) gs.hullRowWidth[r] = run.width;
  gs.hullFillRow = s.hullFillRow;
  gs.targetRow = s.targetRow;
  gs.fallPeriod = s.fallPeriod;
  gs.linesPerLevel = s.linesPerLevel;
  gs.edgeColour = s.edge;
  gs.cellColour = s.cells;
  gs.lightColour = s.light;
  gs.prebuiltShades = s.prebuiltShades;
  gs.shipName = s.name;
  gs.shipTakenTimer = 0;
}

void fillPlayField(Game& g) {
  GameState& gs = g.gs;
  for (int r = kFieldRowMin; r <= kFieldRowMax; ++r)
    for (int c = 0; c < kFieldCols; ++c) setCellState(gs.field, c, r, CellState::Solid);
  if (gs.gameMode == GameMode::Classic) {
    for (int r = 1; r <= 20; ++r)
      for (int c = 1; c <= 10; ++c) setCellState(gs.field, c, r, CellState::Empty);
    return;
  }
  fillHull(g);
}
