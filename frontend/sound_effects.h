// The four effects (0, 2, 4, 8): start-up and play.
#pragma once
#include "core/game.h"

void soundStartUp(Game& g);
void playSoundEffect(Game& g, int effect);
