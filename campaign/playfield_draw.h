// Drawing the play field (both modes, both styles) and the falling bomb.
#pragma once
#include "core/game.h"

void drawPlayField(Game& g);
void drawBombPiece(Game& g);
