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
// The classic screen's texts beside the field, shifted by the view offset: the table of
// best scores, the score, lines and level, and the preview's heading. Play, name entry
// and the play-again question all show it.
void drawClassicPanel(Game& g);
