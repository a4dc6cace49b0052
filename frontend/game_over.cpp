#include "frontend/game_over.h"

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

// The row of the table now on disk that the game's own (name, score) went into: the lowest of
// equal ones, as a new row goes below every row with as many points; 0 when none is there.
int keptRow(const std::array<std::string, 21>& table, int n, const std::string& name, int32_t score) {
  for (int r = n; r >= 1; --r)
    if (table[r] == name && scoreValue(table[n + r]) == score) return r;
  return 0;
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

  // Another tab of the browser game may have saved since this one started.
  g.host.refreshFile(path);
  loadScoreTable(g, path, n);
  const int p = placeScoreRow(g.scoreTable, n, "", gs.score);
  if (p > 0) {
    g.enteredName.clear();
    // A quit from outside (the window closed, SIGTERM, a hang-up) during name entry still
    // saves the row, under the name typed so far; so does a lost display, from inside
    // the host, as the program cannot go on there.
    const int32_t score = gs.score;
    const auto save = [&g, &path, n, p, score] {
      g.scoreTable[p] = g.enteredName;
      // Placed again into the table as it is on disk now: another copy of the game may
      // have saved a row while this one's name was typed. A failed save loses the row on
      // disk only.
      return recordScoreRow(g, path, n, g.enteredName, score);
    };
    g.host.setDisplayLostSave([save] { save(); });
    runNameEntry(g, p);
    g.host.setDisplayLostSave(nullptr);
    // The game behind the row is kept beside it.
    const int row = save() ? keptRow(g.scoreTable, n, g.enteredName, score) : 0;
    if (row > 0 && g.playWatcher) g.playWatcher->rowSaved(g, mode, row);
    if (g.quitRequested) return;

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
