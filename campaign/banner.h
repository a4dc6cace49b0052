// The one line of text shown beside the hull.
#pragma once
#include <string_view>
#include "core/game.h"

void postBanner(Game& g, int x, int y, std::string_view text, int frames);
void drawBanner(Game& g);
void clearBanner(Game& g);
