// One frame of the falling piece: keys, gravity, landing, bombs and losing.
#pragma once
#include "core/game.h"

void controlPiece(Game& g);
void controlBomb(Game& g);
// The defeat sequence (quip and sparks, cells written, game over, sounds).
void loseGame(Game& g);
