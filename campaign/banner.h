// The one line of text shown beside the hull.
#pragma once
#include <string_view>
#include "core/game.h"

// Shows text at (x, y) for that many frames, replacing any banner still showing.
void postBanner(Game& g, int x, int y, std::string_view text, int frames);
// Called by the campaign frame: draws the banner, following the view's x only, and counts
// its frames down.
void drawBanner(Game& g);
// Hides the banner at once (game and ship starts, a skipped introduction).
void clearBanner(Game& g);
