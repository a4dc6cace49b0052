// One game, frame by frame, from its first frame to game over or quit.
#pragma once
#include "core/game.h"

void runGame(Game& g);
// One frame of play (steps 1..28); returns true when the loop's exit test holds
// (Esc or the end of the game-over countdown).
bool gameFrame(Game& g);
// Step 2: the frame counters advance.
void advanceCounters(GameState& gs);
// Step 26: the play phases, tested one after another so one frame can run several.
void playPhases(Game& g);
