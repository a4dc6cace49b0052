// Score recording after a game, name entry, the high-score screen or play-again.
#pragma once
#include "core/game.h"

// Called when a game is lost or the campaign won: loads mode's table; a score that earns a
// row gets name entry and is saved, and the campaign then shows its high scores; a classic
// game always ends with runPlayAgain.
void gameOverAndRecord(Game& g, GameMode mode);
// The classic PLAY AGAIN(Y/N) screen: Y slides it away and starts the next game through
// startClassicGame (playAgain set, so the main loop plays it at once); N returns to the menu.
void runPlayAgain(Game& g);
