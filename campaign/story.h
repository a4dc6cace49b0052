// The squid lord's scenes: dialogue, battle cry, entry cable, defeat quip, farewell.
#pragma once
#include "core/game.h"

void playIntroStep(Game& g);
void playDefeat(Game& g);
// The farewell lines posted at endingTimer 50, 250, 490 and 670.
void postFarewell(Game& g);
