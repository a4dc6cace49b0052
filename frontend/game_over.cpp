#include "frontend/game_over.h"
void gameOverAndRecord(Game&, int) {}
void runPlayAgain(Game&) {}
