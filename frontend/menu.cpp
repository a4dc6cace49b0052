#include "frontend/menu.h"
void runMainMenu(Game& g) { g.quitProgram = true; }
