// 400 stars behind every screen: drift 3 rises, drift 2 moves left.
#pragma once
#include "core/game.h"

// Scatters the 400 stars over the page with random looks and speeds (start-up).
void initStarfield(Game& g);
// Draws every star, then moves it by drift (3 up: play screens; 2 left: the front end);
// a star that passes the edge is renewed beyond the opposite one.
void drawStarfield(Game& g, int drift);
