// Piece shapes, the layout of cells around the pivot, spawning and the next piece.
#pragma once
#include "core/game.h"

// The seven normal pieces, by the number the game keeps for each in pieceType and
// nextPieceType (a bomb keeps its size there instead).
namespace Piece {
enum Type : int32_t { Line = 1, Square = 2, T = 3, L = 4, J = 5, S = 6, Z = 7 };
constexpr int kTypes = 7;
}  // namespace Piece

struct Offset {
  int32_t dc;
  int32_t dr;
};

// Offsets of cells 2..4 from the pivot, by type 1..7 and rotation 1..4.
const Offset* pieceOffsets(int type, int rotation);
// Rotations of type 1..7; out-of-range types read as the square, as in pieceOffsets.
int pieceRotationCount(int type);
// The blockImages tile of type 1..7 in the first style (the blink adds kSecondStyle).
int pieceTile(int type);
// Offsets of cells 2..2*size, by size 1..3 and rotation 1..2.
const Offset* bombOffsets(int size, int rotation);
// Rotations of a bomb of size 1..3.
int bombRotationCount(int size);

// Where a new piece starts, for a game start and a spawn alike: in the classic well the
// T, L, S and Z, whose first turn reaches a row above the pivot, start a row lower, so
// that no cell starts above row 1; the square and the S start one column right of the
// others.
bool classicStartsLow(int type);
bool startsShiftedRight(int type);
// The falling piece's and the next piece's pivots at the top of the classic well, for
// their types (the column shift comes on top).
void placeInClassicWell(GameState& gs);
// Bomb cells 1..12 all spent, then the next bomb's cells 7..2*nextBombSize+6 live.
void armNextBomb(GameState& gs);

// Sets the count cells after cells[pivot] to the pivot plus off[0..count-1], column and
// row only (a bomb cell keeps its state). Every layout of a piece or a bomb goes through it.
template <typename Cells>
void placeAroundPivot(Cells& cells, int pivot, const Offset* off, int count) {
  const auto p = cells[pivot];
  for (int k = 0; k < count; ++k) {
    cells[pivot + 1 + k].col = p.col + off[k].dc;
    cells[pivot + 1 + k].row = p.row + static_cast<float>(off[k].dr);
  }
}

// Places cells 2..4 of the falling piece around its pivot (cell 1) for its type and
// rotation, and picks its tile (the second style for the last 15 of every 40 frames).
void layOutPiece(Game& g);
// layOutPiece's twin for the bomb: cells 2..2*size around the pivot (pieceType is the size).
void layOutBomb(Game& g);
// Ends a piece cycle (phase NextPiece): the next piece comes into play through spawnPiece
// or spawnBomb, and the kind after it is drawn (a bomb 1 time in 12, never in classic).
void chooseNextPiece(Game& g);
// Brings the next normal piece into play (in the gate, or at the top of the classic well)
// and draws the type of the one after it, and a next bomb's size when that is a bomb.
void spawnPiece(Game& g);
// Brings the next bomb into play in the gate with its cells live, and draws the next bomb
// size, and the next piece type when the one after it is a normal piece.
void spawnBomb(Game& g);
// A cell is free when the field cell at (col, row rounded halves to even) has state 1.
bool cellFree(const GameState& gs, int col, float row);
