// Drawing the play field (both modes, both styles) and the falling piece or bomb.
#pragma once
#include "core/game.h"

// Draws the field for the mode and the playfield style at the view offset: the cells, the
// hull outline and target line (campaign) or the framed well (classic), the gate and its glow.
void drawPlayField(Game& g);
// Draws the falling normal piece, classic or campaign tiles by mode, at the view offset.
void drawPiece(Game& g);
// Draws the live cells of the falling bomb, drawPiece's twin for bombs.
void drawBombPiece(Game& g);
// Draws the live ones of bomb cells first..last (1..6 falling, 7..12 next) at the view offset.
void drawBombCells(Game& g, int first, int last);
