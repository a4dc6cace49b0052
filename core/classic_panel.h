// The texts beside the classic field.
#pragma once
#include "core/game.h"

// The classic screen's texts beside the field, shifted by the view offset: the table of
// best scores, the score, lines and level, and the preview's heading. Play, name entry
// and the play-again question all show it.
void drawClassicPanel(Game& g);
