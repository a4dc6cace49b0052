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

// Draws one part at (x, y) in page pixels: its outline in outline, a filled inside in fill,
// the lit parts' light in lightColour; an unknown kind draws nothing.
void drawShipPart(Game& g, int x, int y, ShipPart kind, uint32_t outline, uint32_t fill);
// Called by the campaign frame: the current ship's parts at the view offset, and on every
// 8th frame an exhaust puff starting above each engine.
void drawShipDecorations(Game& g);
