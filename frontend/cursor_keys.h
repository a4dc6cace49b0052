// The cursor rule the menu and the options screen share: Down, then Up, each acting
// once per press through the release latch (so with both held, Down wins).
#pragma once
#include "core/game.h"

void stepCursorByKeys(Game& g);
