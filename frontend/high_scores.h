// The campaign's table of best scores.
#pragma once
#include "core/game.h"

// Slides the table in from the left and shows it until Enter slides it out (from the menu
// and after a campaign score was entered); returns early when the window is closed.
void runHighScores(Game& g);
