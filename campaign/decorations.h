// The ships' outer parts: fins, decks, engines with exhaust puffs, masts, spikes.
#pragma once
#include <cstdint>
#include "core/game.h"

void drawShipPart(Game& g, int x, int y, int kind, uint32_t outline, uint32_t fill);
void drawShipDecorations(Game& g);
