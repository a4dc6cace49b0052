// The program's entry: start-up in its order, then menu and game in turn.
#pragma once
#include "core/game.h"

// Start-up in its order: the sheet (before any screen), screen and pages, hidden cursor,
// random seed, sound, Image slots, artwork, default settings, starfield, window icon.
// Returns false, having said why, when the sheet cannot be read or no screen opened.
bool startUp(Game& g);
// Creates every Image slot, filled with the mask colour, in start-up order.
void createImageSlots(Game& g);
// The main loop: menu, then the game (again at once while a classic game is played again),
// until QUIT or the window is closed. Releases the Images at the end.
void mainLoop(Game& g);
// The whole program for both builds; returns the exit status.
int runProgram(Game& g);
