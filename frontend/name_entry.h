// Typing a name of up to eight letters for a new row; leaves it in g.enteredName.
#pragma once
#include "core/game.h"

// Runs until a name of at least one letter is given for table row: in classic typed into
// that row and ended with Enter, in the campaign centred and ended by the slide Enter starts.
// A quit from outside ends it at once, leaving the letters typed so far (maybe none).
void runNameEntry(Game& g, int row);
