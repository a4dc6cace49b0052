#include "core/control.h"
void controlPiece(Game&) {}
void controlBomb(Game&) {}
void loseGame(Game&) {}
