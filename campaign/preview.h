// The next piece, above the gate (campaign) or beside its label (classic).
#pragma once
#include "core/game.h"

// Draws the waiting next piece: in the campaign above the gate, sinking towards it; in
// classic beside its label. A next bomb shows only in the campaign.
void drawNextPiece(Game& g);
// Places next-piece cells 6..8 around cell 5 in the first rotation and picks its plain tile.
void layOutNextPiece(Game& g);
// Places next-bomb cells 8..2*size+6 around cell 7 in the first rotation.
void layOutNextBomb(Game& g);
