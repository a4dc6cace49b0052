// The campaign's table of best scores.
#pragma once
#include "core/game.h"

void runHighScores(Game& g);
