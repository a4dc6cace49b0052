/*
 * Draws the fitted parts around a campaign ship and sends up its engine puffs. The level picks a
 * fixed list of parts in unscrolled page coordinates; each part is shifted by the view offset and
 * drawn onto the work image. Most shapes are a closed outline flooded from a point inside it, so
 * outline and seed point have to be changed together.
 */
#include "campaign/decorations.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "campaign/effects.h"
#include "gfx/draw.h"

namespace {

struct Part {
  int x, y;
  ShipPart kind;
};

struct ShipLook {
  std::vector<Part> parts;
  // Each value is its engine's x plus 11, about the middle of the 20-wide body (249 gives 260), so
  // moving an engine means moving its puff too.
  std::vector<int> puffs;  // x of each engine's exhaust, at y 20
};

const ShipLook& shipLook(int ship) {
  using enum ShipPart;
  static const ShipLook kShips[6] = {
      {},
      {{{254, 230, FinUp}, {393, 220, FinTapering}, {265, 283, Deck}, {249, 32, Engine}, {388, 32, Engine}},
       {260, 399}},
      {{{233, 122, Mast}, {414, 122, Mast}, {228, 33, Engine}, {408, 33, Engine}}, {239, 419}},
      {{{265, 301, Deck}, {323, 317, Pendulum}, {393, 178, FinTapering}, {254, 193, FinUp}}, {}},
      {{{219, 50, SpikeLeft},
        {438, 50, SpikeRight},
        {393, 237, FinTapering},
        {254, 248, FinUp},
        {228, 33, Engine},
        {408, 33, Engine},
        {278, 33, Engine},
        {358, 33, Engine}},
       {239, 419, 289, 369}},
      {{{278, 33, Engine},
        {359, 33, Engine},
        {273, 80, SpikeLeft},
        {384, 80, SpikeRight},
        {273, 180, SpikeLeft},
        {384, 180, SpikeRight},
        {273, 280, SpikeLeft},
        {384, 280, SpikeRight}},
       {289, 370}},
  };
  // A level outside 1 to 5 gets the empty entry 0, so nothing is drawn and no puffs appear.
  return kShips[(ship >= 1 && ship <= 5) ? ship : 0];
}

// Joins the last corner back to the first; a gap would let the flood fill that follows leak out
// over the page.
void outline(Image& page, std::initializer_list<std::pair<int, int>> corners, uint32_t colour) {
  const auto* first = corners.begin();
  for (const auto* c = corners.begin(); c != corners.end(); ++c) {
    const auto* next = (c + 1 == corners.end()) ? first : c + 1;
    drawLine(page, c->first, c->second, next->first, next->second, colour, LineMode::Line);
  }
}

}  // namespace

// The flood stops at the line colour, so the outline has to be drawn in that colour first.
void drawShipPart(Game& g, int x, int y, ShipPart kind, uint32_t line, uint32_t fill) {
  Image& page = workImage(g);
  switch (kind) {
    case ShipPart::FinUp:
      outline(page, {{x, y}, {x + 10, y - 10}, {x + 10, y + 40}, {x, y + 30}}, line);
      // At x + 5 the sloping edges lie at y - 5 and y + 35, so the seed is well inside.
      floodFill(page, x + 5, y + 5, fill, line);
      break;
    case ShipPart::FinTapering:
      outline(page, {{x, y}, {x + 10, y + 10}, {x + 10, y + 40}, {x, y + 50}}, line);
      floodFill(page, x + 2, y + 15, fill, line);
      break;
    case ShipPart::Deck:
      outline(page, {{x, y}, {x + 10, y + 20}, {x + 117, y + 20}, {x + 127, y}}, line);
      floodFill(page, x + 12, y + 2, fill, line);
      // Drawn after the flood, which would otherwise paint over the strip.
      drawLine(page, x + 20, y + 5, x + 106, y + 10, g.gs.lightColour, LineMode::FilledBox);
      break;
    case ShipPart::Engine:
      outline(page, {{x, y}, {x + 5, y - 5}, {x + 15, y - 5}, {x + 20, y}, {x + 20, y + 15}, {x, y + 15}}, line);
      floodFill(page, x + 5, y + 12, fill, line);
      break;
    case ShipPart::SpikeRight:
      outline(page, {{x, y}, {x, y + 16}, {x + 15, y + 8}}, line);
      floodFill(page, x + 5, y + 5, fill, line);
      break;
    case ShipPart::SpikeLeft:
      outline(page, {{x, y}, {x, y + 16}, {x - 15, y + 8}}, line);
      // The tip points left from x, so the seed is on the negative side, mirroring SpikeRight.
      floodFill(page, x - 5, y + 5, fill, line);
      break;
    case ShipPart::Mast:
      drawLine(page, x, y, x + 8, y + 40, line, LineMode::FilledBox);
      drawLine(page, x + 2, y + 40, x + 6, y + 60, line, LineMode::FilledBox);
      break;
    case ShipPart::Pendulum:
      drawLine(page, x, y, x + 8, y + 40, line, LineMode::FilledBox);
      // The disc's top, at y + 30, overlaps the rod's end at y + 40, leaving no gap.
      fillCircle(page, x + 4, y + 60, 30, line);
      fillCircle(page, x + 4, y + 60, 10, g.gs.lightColour);
      break;
    default: break;
  }
}

void drawShipDecorations(Game& g) {
  const GameState& gs = g.gs;
  const ShipLook& look = shipLook(gs.level);
  for (const Part& part : look.parts)
    drawShipPart(g, part.x - gs.viewOffsetX, part.y - gs.viewOffsetY, part.kind, gs.edgeColour, gs.edgeColour);
  // Puffs start only on tick 1 of the effect counter, not every frame, and their positions ignore
  // the view offset.
  if (gs.effectTick == 1)
    for (int x : look.puffs) spawnParticle(g, static_cast<float>(x), 20.0f, ParticleKind::Puff, 30);
}
