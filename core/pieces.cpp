#include "core/pieces.h"
static const Offset kNone[5] = {};
const Offset* pieceOffsets(int, int) { return kNone; }
int pieceRotationCount(int) { return 1; }
int pieceTile(int) { return 3; }
const Offset* bombOffsets(int, int) { return kNone; }
int bombRotationCount(int) { return 1; }
void layOutPiece(Game&) {}
void layOutBomb(Game&) {}
void chooseNextPiece(Game&) {}
void spawnPiece(Game&) {}
void spawnBomb(Game&) {}
void drawPiece(Game&) {}
bool cellFree(const GameState&, int, float) { return true; }
