#include "frontend/game_over.h"

#include <array>
#include <string>

#include "campaign/playfield_draw.h"
#include "campaign/starfield.h"
#include "core/field.h"
#include "core/frame_clock.h"
#include "frontend/high_scores.h"
#include "frontend/name_entry.h"
#include "frontend/score_file.h"
#include "gfx/draw.h"
#include "gfx/font.h"

namespace {

void drawPlayAgain(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  drawLine(page, 0, 0, 639, 479, 0xFF000000, LineMode::FilledBox);
  drawStarfield(g, 2);
  drawPlayField(g);
  const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
  drawText(page, 385 - vx, 40 - vy, "H I G H  S C O R E S", g.font, 1, 1);
  for (int k = 1; k <= 10; ++k) {
    drawText(page, 405 - vx, 60 + 15 * k - vy, g.scoreTable[k], g.font, 1, 1);
    drawText(page, 475 - vx, 60 + 15 * k - vy, g.scoreTable[10 + k], g.font, 1, 1);
  }
  drawText(page, 405 - vx, 280 - vy, "SCORE: " + std::to_string(gs.score), g.font, 1, 1);
  drawText(page, 405 - vx, 300 - vy, "LINES CLEARED:" + std::to_string(gs.linesTotal), g.font, 1, 1);
  drawText(page, 405 - vx, 320 - vy, "LEVEL:" + std::to_string(gs.level), g.font, 1, 1);
  drawText(page, 145 - vx, 12 - vy, "NEXT PIECE:", g.font, 1, 1);
  drawText(page, 405 - vx, 400, "PLAY AGAIN(Y/N)", g.font, 1, 1);
}

}  // namespace

void runPlayAgain(Game& g) {
  GameState& gs = g.gs;
  gs.playAgain = false;
  gs.slidingIn = false;
  for (;;) {
    beginFrame(g);
    if (g.quitRequested) return;
    drawPlayAgain(g);
    endFrame(g);

    if (g.host.keyHeld(Key::Y)) {
      gs.slidingIn = true;
      gs.playAgain = true;
    }
    if (g.host.keyHeld(Key::N)) {  // N wins when both are held
      gs.slidingIn = true;
      gs.playAgain = false;
    }
    if (gs.slidingIn) gs.viewOffsetX -= 20;
    // From 0 in steps of 20 the offset meets -640 and -660 exactly; "at or past" also
    // ends the screen when Y comes only once -640 has gone by, which would otherwise
    // slide on for ever.
    if (gs.viewOffsetX <= -640 && gs.playAgain) {
      startClassicGame(g);  // at 0 points, like a game chosen from the menu
      return;
    }
    if (gs.viewOffsetX <= -660 && !gs.playAgain) return;
  }
}

void gameOverAndRecord(Game& g, GameMode mode) {
  GameState& gs = g.gs;
  const bool classicTable = mode == GameMode::Classic;
  const std::string path = classicTable ? kClassicScoreFile : kInvasionScoreFile;
  const int n = classicTable ? 10 : 4;

  loadScoreTable(g, path, n);
  std::array<int32_t, 11> rowScore{};  // 1..n
  for (int k = 1; k <= n; ++k) rowScore[k] = scoreValue(g.scoreTable[n + k]);

  if (gs.score > rowScore[n]) {
    int p = 1;
    while (rowScore[p] >= gs.score) ++p;  // ends by row n at the latest
    g.enteredName.clear();
    for (int k = n - 1; k >= p; --k) {
      g.scoreTable[k + 1] = g.scoreTable[k];
      rowScore[k + 1] = rowScore[k];
    }
    g.scoreTable[p].clear();
    rowScore[p] = gs.score;
    for (int k = 1; k <= n; ++k) g.scoreTable[n + k] = scoreText(rowScore[k]);

    runNameEntry(g, p);
    if (g.quitRequested) return;
    g.scoreTable[p] = g.enteredName;
    saveScoreTable(g, path, n);  // a failed save loses the row on disk only

    if (gs.gameMode == GameMode::Campaign) {
      gs.viewOffsetX = 0;
      gs.viewOffsetY = 0;
      gs.slidingIn = true;
      runHighScores(g);
      if (g.quitRequested) return;
    }
  }
  if (gs.gameMode == GameMode::Classic) runPlayAgain(g);
}
