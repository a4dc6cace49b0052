// Score recording after a game, name entry, the high-score screen or play-again.
#pragma once
#include "core/game.h"

void gameOverAndRecord(Game& g, GameMode mode);
void runPlayAgain(Game& g);
