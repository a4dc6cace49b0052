// The four effects: start-up and play.
#pragma once
#include "core/game.h"

void soundStartUp(Game& g);
void playSoundEffect(Game& g, SoundEffect effect);
