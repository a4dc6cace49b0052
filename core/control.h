// One frame of the falling piece: keys, gravity, landing, bombs and losing.
#pragma once
#include "core/game.h"

// One frame of the normal piece, called by the game frame while it is in play: the
// intro's entry cable, then turn, sideways moves and gravity from the held keys; a landed
// piece is written into the field and the phase becomes FindLines, or the game is lost.
void controlPiece(Game& g);
// One frame of the bomb, controlPiece's twin: keys and gravity while the move lock is off,
// then its cells blast filled cells and stop at walls and conquered cells; with no live
// cell left the phase becomes NextPiece. A bomb never lands nor loses the game.
void controlBomb(Game& g);
// The defeat sequence (quip and sparks, cells written, game over, sounds).
void loseGame(Game& g);
