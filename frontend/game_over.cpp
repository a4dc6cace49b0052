#include "frontend/game_over.h"

#include <array>
#include <string>

#include "campaign/playfield_draw.h"
#include "campaign/starfield.h"
#include "core/classic_panel.h"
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
  clearPage(page);
  drawStarfield(g, 2);
  drawPlayField(g);
  drawClassicPanel(g);
  drawText(page, 405 - gs.viewOffsetX, 400, "PLAY AGAIN(Y/N)", g.font, 1, 1);
}

}  // namespace

void runPlayAgain(Game& g) {
  GameState& gs = g.gs;
  gs.playAgain = false;
  gs.slidingIn = false;
  for (;;) {
    beginFrame(g, InputContext::Question);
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
      startClassicGame(g);
      // A game played again starts with 7000 points on the board; one from the menu at 0.
      gs.score = 7000;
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
