// Typing a name of up to eight letters for a new row; leaves it in g.enteredName.
#pragma once
#include "core/game.h"

void runNameEntry(Game& g, int row);
