// The squid lord's scenes: dialogue, battle cry, entry cable, defeat quip, farewell.
#pragma once
#include "core/game.h"

// One frame of a ship's introduction by introTimer, called by controlPiece: the first
// ship's dialogue, the battle cry at 70, the entry cable in the last kCableFrames.
void playIntroStep(Game& g);
// The lost game's quip and 8 sparks at each cell of the piece (called by loseGame).
void playDefeat(Game& g);
// The farewell lines posted at endingTimer 50, 250, 490 and 670.
void postFarewell(Game& g);
