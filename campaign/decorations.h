// The ships' outer parts: fins, decks, engines with exhaust puffs, masts, spikes.
#pragma once
#include <cstdint>
#include "core/game.h"

enum class ShipPart : int32_t {
  FinUp = 1,        // fin slanting up to the right
  FinTapering = 2,  // fin tapering to the right
  Deck = 3,         // deck with a lit window band
  Engine = 4,       // engine block with bevelled top corners
  SpikeRight = 5,
  SpikeLeft = 6,
  Mast = 7,
  Pendulum = 8,  // pendulum with a lit core
};

void drawShipPart(Game& g, int x, int y, ShipPart kind, uint32_t outline, uint32_t fill);
void drawShipDecorations(Game& g);
