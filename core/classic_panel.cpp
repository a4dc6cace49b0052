/*
 * Writes the classic screen's texts at fixed positions less the view offset, rounded to whole
 * pixels by one helper.
 */
#include "core/classic_panel.h"

#include <string>

#include "core/numbers.h"
#include "gfx/font.h"

namespace {

void text(Game& g, double x, double y, const std::string& s) {
  drawText(workImage(g), roundHalfAway(x), roundHalfAway(y), s, g.font, 1, 1);
}

}  // namespace

void drawClassicPanel(Game& g) {
  const GameState& gs = g.gs;
  const double ox = gs.viewOffsetX, oy = gs.viewOffsetY;
  text(g, 385 - ox, 40 - oy, "H I G H  S C O R E S");
  for (int i = 1; i <= 10; ++i) text(g, 405 - ox, 15 * i + 60 - oy, g.scoreTable[i]);
  // The second ten stand beside the first: entry 11 is at 15 * 11 - 90 = 75, level with entry 1 at
  // 15 + 60.
  for (int i = 11; i <= 20; ++i) text(g, 475 - ox, 15 * i - 90 - oy, g.scoreTable[i]);
  text(g, 405 - ox, 280 - oy, "SCORE: " + gs.scorePad + std::to_string(gs.score));
  text(g, 405 - ox, 300 - oy, "LINES CLEARED:" + std::to_string(gs.linesTotal));
  text(g, 405 - ox, 320 - oy, "LEVEL:" + std::to_string(gs.level));
  text(g, 145 - ox, 12 - oy, "NEXT PIECE:");
}
