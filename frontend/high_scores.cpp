/*
 * Reloads the campaign table from disk, then runs its own frame loop until slideAcross reports the
 * end or a quit is requested. Callers set slidingIn beforehand; the start offset is set here.
 */
#include "frontend/high_scores.h"

#include "campaign/starfield.h"
#include "core/frame_clock.h"
#include "frontend/score_file.h"
#include "frontend/screen_slide.h"
#include "gfx/draw.h"
#include "gfx/font.h"

void runHighScores(Game& g) {
  GameState& gs = g.gs;
  gs.viewOffsetX = 640;
  loadScoreTable(g, kInvasionScoreFile, 4);

  for (;;) {
    beginFrame(g, InputContext::Menu);
    if (g.quitRequested) return;
    Image& page = workImage(g);
    clearPage(page);
    drawStarfield(g, 2);

    const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
    putImage(page, 240 - vx, 105 - vy, g.labelImages[kHighScoresHeading], PutMode::Transparent);
    // Names sit in fields 1 to 4 and scores in 5 to 8; 140 + 12 * 1 and 92 + 12 * 5 both give 152,
    // so each score lines up with its name.
    for (int k = 1; k <= 4; ++k) drawText(page, 270 - vx, 140 + 12 * k - vy, g.scoreTable[k], g.font, 1, 1);
    for (int k = 5; k <= 8; ++k) drawText(page, 340 - vx, 92 + 12 * k - vy, g.scoreTable[k], g.font, 1, 1);
    drawText(page, 205 - vx, 270 - vy, "PRESS ENTER TO RETURN TO MAIN MENU", g.font, 1, 1);

    if (slideAcross(gs)) return;
    // Esc goes back as Enter does: it is where players look for a way out.
    if (gs.viewOffsetX == 0 && (g.host.keyHeld(Key::Enter) || g.host.keyHeld(Key::Esc))) {
      startSlideOut(gs);
    }
    endFrame(g);
  }
}
