// The main menu: five zooming items. Returns after a game was set up; QUIT sets
// g.quitProgram; a closed window sets g.quitRequested.
#pragma once
#include "core/game.h"

void runMainMenu(Game& g);
