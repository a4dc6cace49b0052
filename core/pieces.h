// Piece shapes, the layout of cells around the pivot, spawning and the next piece.
#pragma once
#include "core/game.h"

struct Offset { int32_t dc; int32_t dr; };

// Offsets of cells 2..4 from the pivot, by type 1..7 and rotation 1..4.
const Offset* pieceOffsets(int type, int rotation);
int pieceRotationCount(int type);
int pieceTile(int type);
// Offsets of cells 2..2*size, by size 1..3 and rotation 1..2.
const Offset* bombOffsets(int size, int rotation);
int bombRotationCount(int size);

void layOutPiece(Game& g);
void layOutBomb(Game& g);
void chooseNextPiece(Game& g);
void spawnPiece(Game& g);
void spawnBomb(Game& g);
void drawPiece(Game& g);
// A cell is free when the field cell at (col, row rounded halves to even) has state 1.
bool cellFree(const GameState& gs, int col, float row);
