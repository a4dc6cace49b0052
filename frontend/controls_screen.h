// The controls screen, over the menu (F1, or the pad's Back): every action with its keys
// and pad buttons, "press a key" to bind one, the presets, reset and done. The host keeps
// the controls and saves them; this screen only shows and asks.
#pragma once
#include "core/game.h"

// Runs the screen until DONE, Esc (or what back is bound to), F1 or the pad's Back or B,
// and returns once the key that closed it is let go, so the menu never hears it.
void runControlsScreen(Game& g);
