// 400 stars behind every screen: drift 3 rises, drift 2 moves left.
#pragma once
#include "core/game.h"

void initStarfield(Game& g);
void drawStarfield(Game& g, int drift);
