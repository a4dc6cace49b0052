#include "campaign/decorations.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "campaign/effects.h"
#include "gfx/draw.h"

namespace {

struct Part {
  int x, y, kind;
};

struct ShipLook {
  std::vector<Part> parts;
  std::vector<int> puffs;  // x of each engine's exhaust, at y 20
};

const ShipLook& shipLook(int ship) {
  static const ShipLook kShips[6] = {
      {},
      {{{254, 230, 1}, {393, 220, 2}, {265, 283, 3}, {249, 32, 4}, {388, 32, 4}}, {260, 399}},
      {{{233, 122, 7}, {414, 122, 7}, {228, 33, 4}, {408, 33, 4}}, {239, 419}},
      {{{265, 301, 3}, {323, 317, 8}, {393, 178, 2}, {254, 193, 1}}, {}},
      {{{219, 50, 6},
        {438, 50, 5},
        {393, 237, 2},
        {254, 248, 1},
        {228, 33, 4},
        {408, 33, 4},
        {278, 33, 4},
        {358, 33, 4}},
       {239, 419, 289, 369}},
      {{{278, 33, 4},
        {359, 33, 4},
        {273, 80, 6},
        {384, 80, 5},
        {273, 180, 6},
        {384, 180, 5},
        {273, 280, 6},
        {384, 280, 5}},
       {289, 370}},
  };
  return kShips[(ship >= 1 && ship <= 5) ? ship : 0];
}

void outline(Image& page, std::initializer_list<std::pair<int, int>> corners, uint32_t colour) {
  const auto* first = corners.begin();
  for (const auto* c = corners.begin(); c != corners.end(); ++c) {
    const auto* next = (c + 1 == corners.end()) ? first : c + 1;
    drawLine(page, c->first, c->second, next->first, next->second, colour, LineMode::Line);
  }
}

}  // namespace

void drawShipPart(Game& g, int x, int y, int kind, uint32_t line, uint32_t fill) {
  Image& page = workImage(g);
  switch (kind) {
    case 1:  // fin slanting up to the right
      outline(page, {{x, y}, {x + 10, y - 10}, {x + 10, y + 40}, {x, y + 30}}, line);
      floodFill(page, x + 5, y + 5, fill, line);
      break;
    case 2:  // fin tapering to the right
      outline(page, {{x, y}, {x + 10, y + 10}, {x + 10, y + 40}, {x, y + 50}}, line);
      floodFill(page, x + 2, y + 15, fill, line);
      break;
    case 3:  // deck with a lit window band
      outline(page, {{x, y}, {x + 10, y + 20}, {x + 117, y + 20}, {x + 127, y}}, line);
      floodFill(page, x + 12, y + 2, fill, line);
      drawLine(page, x + 20, y + 5, x + 106, y + 10, g.gs.themeColour3, LineMode::FilledBox);
      break;
    case 4:  // engine block with bevelled top corners
      outline(page, {{x, y}, {x + 5, y - 5}, {x + 15, y - 5}, {x + 20, y}, {x + 20, y + 15}, {x, y + 15}}, line);
      floodFill(page, x + 5, y + 12, fill, line);
      break;
    case 5:  // spike pointing right
      outline(page, {{x, y}, {x, y + 16}, {x + 15, y + 8}}, line);
      floodFill(page, x + 5, y + 5, fill, line);
      break;
    case 6:  // spike pointing left
      outline(page, {{x, y}, {x, y + 16}, {x - 15, y + 8}}, line);
      floodFill(page, x - 5, y + 5, fill, line);
      break;
    case 7:  // mast
      drawLine(page, x, y, x + 8, y + 40, line, LineMode::FilledBox);
      drawLine(page, x + 2, y + 40, x + 6, y + 60, line, LineMode::FilledBox);
      break;
    case 8:  // pendulum with a lit core
      drawLine(page, x, y, x + 8, y + 40, line, LineMode::FilledBox);
      fillCircle(page, x + 4, y + 60, 30, line);
      fillCircle(page, x + 4, y + 60, 10, g.gs.themeColour3);
      break;
    default:
      break;
  }
}

void drawShipDecorations(Game& g) {
  const GameState& gs = g.gs;
  const ShipLook& look = shipLook(gs.level);
  for (const Part& part : look.parts)
    drawShipPart(g, part.x - gs.viewOffsetX, part.y - gs.viewOffsetY, part.kind, gs.themeColour1, gs.themeColour1);
  if (gs.tick8 == 1)
    for (int x : look.puffs) spawnParticle(g, static_cast<float>(x), 20.0f, 2, 30);
}
