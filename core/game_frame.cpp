#include "core/game_frame.h"

bool gameFrame(Game& g) { (void)g; return true; }
void runGame(Game& g) { (void)g; }
