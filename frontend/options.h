// The options screen: playfield style, effects volume, full screen.
#pragma once
#include "core/game.h"

// Slides the screen in from the left and runs it until EXIT slides it out (from the menu);
// Enter on a row changes that setting at once, full screen included.
void runOptions(Game& g);
// sfxLevel 0..4 to the library volume 0, 63, 126, 190, 255.
int32_t sfxVolumeForLevel(int32_t level);
// Start-up defaults.
void setDefaultSettings(Game& g);
