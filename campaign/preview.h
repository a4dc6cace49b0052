// The next piece, above the gate (campaign) or beside its label (classic).
#pragma once
#include "core/game.h"

void drawNextPiece(Game& g);
void layOutNextPiece(Game& g);
void layOutNextBomb(Game& g);
