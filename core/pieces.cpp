// The piece tables, the layout of cells around the pivot, spawning and the next piece.
#include "core/pieces.h"

#include "core/numbers.h"

namespace {

// Cell 1 is the pivot at offset 0,0 and is not stored, so three offsets describe a four-cell
// piece. Only the first rotations rows are filled; the rest stay zero and must not be laid out.
struct PieceShape {
  int32_t tile;
  int32_t rotations;
  Offset cells[4][3];  // offsets of cells 2..4, by rotation
};

// Rows count downwards. From one rotation to the next the shape turns a quarter turn
// counter-clockwise on screen about the pivot; the line alternates between two places.
// One row a type, in the order of Piece::Type: line, square, T, L, J, S, Z.
const PieceShape kPieces[Piece::kTypes + 1] = {
    {},
    {4, 2, {{{-1, 0}, {1, 0}, {2, 0}}, {{0, -1}, {0, 1}, {0, 2}}}},
    {3, 1, {{{-1, 0}, {-1, 1}, {0, 1}}}},
    {8,
     4,
     {{{-1, 0}, {1, 0}, {0, -1}}, {{0, -1}, {0, 1}, {-1, 0}}, {{1, 0}, {-1, 0}, {0, 1}}, {{0, -1}, {0, 1}, {1, 0}}}},
    {5,
     4,
     {{{-1, 0}, {1, 0}, {1, -1}},
      {{-1, -1}, {0, -1}, {0, 1}},
      {{-1, 0}, {-1, 1}, {1, 0}},
      {{0, -1}, {0, 1}, {1, 1}}}},
    {6,
     4,
     {{{-1, 0}, {1, 0}, {1, 1}},
      {{1, -1}, {0, -1}, {0, 1}},
      {{-1, -1}, {-1, 0}, {1, 0}},
      {{0, -1}, {0, 1}, {-1, 1}}}},
    {7, 2, {{{-1, 0}, {-1, -1}, {0, 1}}, {{0, 1}, {-1, 1}, {1, 0}}}},
    {9, 2, {{{-1, -1}, {0, -1}, {1, 0}}, {{-1, 0}, {-1, 1}, {0, -1}}}},
};

// A bomb of size n has 2n cells with the pivot as cell 1, so only the first 2n-1 offsets of a row
// mean anything.
struct BombShape {
  int32_t rotations;
  Offset cells[2][5];  // offsets of cells 2..2*size, by rotation
};

// Size 1 is a pair, size 2 a 2x2 square that needs no second rotation, and size 3 a 2x3 block that
// turns into 3x2.
const BombShape kBombs[4] = {
    {},
    {2, {{{1, 0}}, {{0, 1}}}},
    {1, {{{1, 0}, {0, 1}, {1, 1}}}},
    {2, {{{1, 0}, {0, -1}, {1, -1}, {0, 1}, {1, 1}}, {{-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}}}},
};

// An out-of-range type reads as the square (type 2) and an out-of-range size as the
// smallest bomb, so a bad state never reads past a table.
int pieceIndex(int type) { return type >= Piece::Line && type <= Piece::kTypes ? type : Piece::Square; }
int bombIndex(int size) { return size >= 1 && size <= 3 ? size : 1; }

void armBombs(GameState& gs, int first, int last) {
  for (int i = first; i <= last && i <= 2 * kMaxBombCells; ++i) gs.bombCells[i].state = BombCellState::Live;
}

}  // namespace

bool classicStartsLow(int type) {
  return type == Piece::T || type == Piece::L || type == Piece::S || type == Piece::Z;
}
bool startsShiftedRight(int type) { return type == Piece::Square || type == Piece::S; }

// Overwrites both pivots, columns included, so the types must be settled before the call and the
// column shift applied after it.
void placeInClassicWell(GameState& gs) {
  gs.pieceCells[1] = {5, classicStartsLow(gs.pieceType) ? 2.0f : 1.0f};
  gs.pieceCells[5] = {0, classicStartsLow(gs.nextPieceType) ? 1.0f : 0.0f};
}

void armNextBomb(GameState& gs) {
  for (int i = 1; i <= 2 * kMaxBombCells; ++i) gs.bombCells[i].state = BombCellState::Spent;
  armBombs(gs, kMaxBombCells + 1, kMaxBombCells + bombCellCount(gs.nextBombSize));
}

// Rotation counts from 1, and one outside the type's range reads as the first. The pointer leads
// into the constant table, so it stays valid.
const Offset* pieceOffsets(int type, int rotation) {
  const PieceShape& s = kPieces[pieceIndex(type)];
  int r = rotation >= 1 && rotation <= s.rotations ? rotation : 1;
  return s.cells[r - 1];
}

int pieceRotationCount(int type) { return kPieces[pieceIndex(type)].rotations; }
int pieceTile(int type) { return kPieces[pieceIndex(type)].tile; }

const Offset* bombOffsets(int size, int rotation) {
  const BombShape& s = kBombs[bombIndex(size)];
  int r = rotation >= 1 && rotation <= s.rotations ? rotation : 1;
  return s.cells[r - 1];
}

int bombRotationCount(int size) { return kBombs[bombIndex(size)].rotations; }

// Conquered and outside-hull cells count as blocked too. Row 2.5 tests row 2, while 3.5 tests row
// 4.
bool cellFree(const GameState& gs, int col, float row) {
  return cellAt(gs.field, col, roundHalfEven(row)).state == CellState::Empty;
}

void layOutPiece(Game& g) {
  GameState& gs = g.gs;
  placeAroundPivot(gs.pieceCells, 1, pieceOffsets(gs.pieceType, gs.pieceRotation), 3);
  gs.rotationCount = pieceRotationCount(gs.pieceType);
  int tile = pieceTile(gs.pieceType);
  // The falling piece blinks into its second tile style for the last 15 frames of 40.
  gs.pieceImage = gs.blinkTick > 25 ? tile + kSecondStyle : tile;
}

void layOutBomb(Game& g) {
  GameState& gs = g.gs;
  int size = bombIndex(gs.pieceType);
  placeAroundPivot(gs.bombCells, 1, bombOffsets(size, gs.pieceRotation), bombCellCount(size) - 1);
  gs.rotationCount = bombRotationCount(size);
}

void chooseNextPiece(Game& g) {
  GameState& gs = g.gs;
  gs.pieceKind = gs.nextPieceKind;
  gs.nextPieceKind = PieceKind::Normal;
  if (randomInt(g, 12) == 10) gs.nextPieceKind = PieceKind::Bomb;
  if (gs.gameMode == GameMode::Classic) gs.nextPieceKind = PieceKind::Normal;
  gs.bombMoveLock = 0;
  if (gs.pieceKind == PieceKind::Normal)
    spawnPiece(g);
  else if (gs.pieceKind == PieceKind::Bomb)
    spawnBomb(g);
}

void spawnPiece(Game& g) {
  GameState& gs = g.gs;
  if (gs.gameMode == GameMode::Campaign) {
    gs.pieceCells[1] = {25, -1.0f};  // inside the entry gate
    gs.pieceCells[5] = {25, -5.0f};
  }
  if (gs.nextPieceKind == PieceKind::Bomb) {
    gs.nextBombSize = randomInt(g, 3);
    gs.bombCells[7].col = 25;
    gs.bombCells[7].row = -5.0f;
    armNextBomb(gs);
  }
  gs.gravityTick = 2;
  gs.pieceRotation = 1;
  gs.pieceType = gs.nextPieceType;
  // Drawn even when a bomb comes next; spawnBomb draws it again if a normal piece follows that
  // bomb.
  gs.nextPieceType = randomInt(g, 7);
  if (gs.gameMode == GameMode::Classic) placeInClassicWell(gs);
  if (startsShiftedRight(gs.pieceType)) gs.pieceCells[1].col += 1;
  if (startsShiftedRight(gs.nextPieceType)) gs.pieceCells[5].col += 1;
  layOutPiece(g);
}

void spawnBomb(Game& g) {
  GameState& gs = g.gs;
  gs.bombCells[1].col = 25;
  gs.bombCells[1].row = -1.0f;
  gs.bombCells[7].col = 25;
  gs.bombCells[7].row = -5.0f;
  gs.pieceRotation = 1;
  gs.pieceType = gs.nextBombSize;
  gs.nextBombSize = randomInt(g, 3);
  layOutBomb(g);
  armNextBomb(gs);
  armBombs(gs, 1, bombCellCount(gs.pieceType));
  gs.gravityTick = 2;
  if (gs.nextPieceKind == PieceKind::Normal) {
    gs.nextPieceType = randomInt(g, 7);
    gs.pieceCells[5] = {25, -5.0f};
    if (startsShiftedRight(gs.nextPieceType)) gs.pieceCells[5].col += 1;
  }
}
