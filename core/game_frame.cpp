#include "core/game_frame.h"

#include <string>

#include "campaign/banner.h"
#include "campaign/decorations.h"
#include "campaign/effects.h"
#include "campaign/playfield_draw.h"
#include "campaign/preview.h"
#include "campaign/starfield.h"
#include "campaign/story.h"
#include "core/classic_panel.h"
#include "core/control.h"
#include "core/field.h"
#include "core/frame_clock.h"
#include "core/lines.h"
#include "core/numbers.h"
#include "core/pieces.h"
#include "frontend/game_over.h"
#include "frontend/sound_effects.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/scaled.h"

namespace {

bool isCampaign(const GameState& gs) { return gs.gameMode == GameMode::Campaign; }
bool isClassic(const GameState& gs) { return gs.gameMode == GameMode::Classic; }

void text(Game& g, double x, double y, const std::string& s) {
  drawText(workImage(g), roundHalfAway(x), roundHalfAway(y), s, g.font, 1, 1);
}

// Every enlarged sprite of the play screen goes through the same call.
void drawLabel(Game& g, const Image& img, int cx, int cy, float sx, float sy) {
  drawScaledRotated(&workImage(g), cx, cy, &img, sx, sy, 0.0f, false, skipMaskPixel, 0);
}

// The labels grow by a double step stored back into 32-bit reals.
void growLabel(GameState& gs, double step, float limit) {
  if (gs.labelScaleX < limit) gs.labelScaleX = static_cast<float>(double(gs.labelScaleX) + step);
  if (gs.labelScaleY < limit) gs.labelScaleY = static_cast<float>(double(gs.labelScaleY) + step);
}


void drawSidePanels(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  // Transparent puts of the panels, through their runs: the page is not read at all.
  putOpaqueRuns(page, -gs.panelSlide, gs.panelScroll, g.sidePanelRuns[kLeftPanel]);
  putOpaqueRuns(page, -gs.panelSlide, gs.panelScroll + 480, g.sidePanelRuns[kLeftPanel]);
  putOpaqueRuns(page, 540 + gs.panelSlide, gs.panelScroll, g.sidePanelRuns[kRightPanel]);
  putOpaqueRuns(page, 540 + gs.panelSlide, gs.panelScroll + 480, g.sidePanelRuns[kRightPanel]);
  gs.panelScroll -= 1;
  if (gs.panelScroll <= -480) gs.panelScroll = 0;
  if (gs.panelSlide > 0 && gs.endingTimer == 0) gs.panelSlide -= 5;
}

// Two to four digits get zeros up to five; one digit or five and more stay as they are.
void drawCampaignScore(Game& g) {
  GameState& gs = g.gs;
  const size_t digits = std::to_string(gs.score).size();
  if (digits >= 2 && digits <= 4) gs.scorePad.assign(5 - digits, '0');
  text(g, 70, 200, "SCORE: " + gs.scorePad + std::to_string(gs.score));
  text(g, 70, 220, "INVADING: " + gs.shipName);
  text(g, 70, 210, "LINES CLEARED:" + std::to_string(gs.linesTotal));
}

void bob(GameState& gs) {
  if (gs.tick8 == 1) {
    if (gs.bobDirection == BobDirection::Down)
      gs.bobOffset += 1;
    else if (gs.bobDirection == BobDirection::Up)
      gs.bobOffset -= 1;
  }
  if (gs.bobOffset == 5) gs.bobDirection = BobDirection::Up;
  if (gs.bobOffset == -5) gs.bobDirection = BobDirection::Down;
}

void movePiece(Game& g) {
  const GameState& gs = g.gs;
  if (gs.phase != Phase::PieceInPlay || gs.gameOver || gs.shipTakenTimer != 0) return;
  if (gs.pieceKind == PieceKind::Normal) {
    layOutPiece(g);
    controlPiece(g);
    drawPiece(g);
  } else if (gs.pieceKind == PieceKind::Bomb) {
    layOutBomb(g);
    controlBomb(g);
    drawBombPiece(g);
  }
}

void sparksAt(Game& g, int col, float row, SoundEffect effect) {
  playSoundEffect(g, effect);
  cellSparks(g, col, row);
}

// The hull turns conquered row by row from the target line up while the next piece blows up.
void shipTaken(Game& g) {
  GameState& gs = g.gs;
  if (gs.shipTakenTimer <= 0) return;
  if (gs.shipTakenTimer == 1) {
    postBanner(g, 438, 230, "THE SHIP IS OURS!", 100);
    playSoundEffect(g, SoundEffect::Zap);
    // The piece that waited when the ship was taken: the clear has replaced it since.
    const bool normal = gs.takenPieceKind == PieceKind::Normal;
    const int cells = normal ? 4 : 6;
    for (int i = 1; i <= cells; ++i)
      sparksAt(g, gs.takenPieceCells[i].col, gs.takenPieceCells[i].row,
               normal ? SoundEffect::Pop : SoundEffect::Zap);
  }
  gs.shipTakenTimer += 1;
  if ((gs.tick8 == 1 || gs.tick8 == 3) && gs.conquerRow > 0) {
    for (int c = 1; c <= gs.fieldWidth; ++c)
      if (cellAt(gs.field, c, gs.conquerRow).state != CellState::OutsideHull)
        setCellState(gs.field, c, gs.conquerRow, CellState::Conquered);
    gs.conquerRow -= 1;
  }
}

void nextShip(Game& g) {
  GameState& gs = g.gs;
  if (gs.conquerRow != 0 || gs.shipTakenTimer <= 1) return;
  if (gs.viewOffsetY <= 0) gs.viewOffsetY -= 10;
  if (gs.viewOffsetY < -480) {
    gs.viewOffsetY = 480;
    gs.level += 1;
    gs.score += 1000;
    if (gs.level == kEndingLevel) {
      gs.labelScaleX = 0.0f;
      gs.labelScaleY = 0.0f;
    } else if (gs.level < kEndingLevel) {
      startShip(g);
    }
  }
}

void ending(Game& g) {
  GameState& gs = g.gs;
  if (gs.level != kEndingLevel) return;
  gs.viewOffsetY = 490;
  gs.endingTimer += 1;
  growLabel(gs, 0.2, 2.0f);
  drawLabel(g, g.labelImages[kTheEndLabel], roundHalfAway(40.0 * gs.labelScaleX + 350), 167, gs.labelScaleX,
            gs.labelScaleY);
  postFarewell(g);
  if (gs.endingTimer >= kEndPromptFrame) {
    gs.panelSlide += 20;
    text(g, 270, 405, "PRESS ESC TO END");
  }
}

void gameOverCountdown(Game& g) {
  GameState& gs = g.gs;
  if (!gs.gameOver) return;
  const bool classic = isClassic(gs);
  growLabel(gs, classic ? 0.2 : 0.1, classic ? 3.0f : 5.0f);
  gs.gameOverTimer += 1;
  gs.phase = Phase::FindLines;  // keeps the line check running under the label
  const double x = (classic ? 450.0 : 320.0) - gs.viewOffsetX + 40.0 * gs.labelScaleX;
  drawLabel(g, g.labelImages[kGameOverLabel], roundHalfAway(x), 397 - gs.viewOffsetY, gs.labelScaleX,
            gs.labelScaleY);
}


void slideIn(GameState& gs) {
  if (gs.viewOffsetY < 0 && gs.slidingIn && gs.introTimer <= kCableFrames) {
    gs.viewOffsetY += 10;
    if (gs.viewOffsetY >= 0) {
      gs.viewOffsetY = 0;
      gs.slidingIn = false;
    }
  }
  if (isClassic(gs) && gs.viewOffsetX < 0 && gs.slidingIn) {
    gs.viewOffsetX += 20;
    if (gs.viewOffsetX >= 0) {
      gs.viewOffsetX = 0;
      gs.slidingIn = false;
    }
  }
}

bool exitTest(Game& g) {
  const GameState& gs = g.gs;
  // Losing the window's focus asks the quit question as Esc would, but never records a
  // score on its own, so not during the campaign's ending.
  const bool away = g.focusLost && gs.endingTimer == 0;
  return ((g.host.keyHeld(Key::Esc) || away) && gs.introTimer <= kCableFrames && !gs.gameOver) ||
         gs.gameOverTimer == kGameOverFrames;
}

// A frame drawn over the frozen game, without clearing the page.
enum class Answer { Ask, Continue, Quit };
Answer quitQuestionFrame(Game& g) {
  GameState& gs = g.gs;
  beginFrame(g, InputContext::Question);
  if (g.quitRequested) return Answer::Quit;
  const int x = (isClassic(gs) ? 598 : 455) - gs.viewOffsetX;
  drawLabel(g, g.labelImages[kQuitQuestionLabel], x, 430 - gs.viewOffsetY, 2.0f, 2.0f);
  endFrame(g);
  if (g.host.keyHeld(Key::N)) return exitTest(g) ? Answer::Ask : Answer::Continue;
  if (g.host.keyHeld(Key::Y)) {
    gs.playAgain = false;
    gs.viewOffsetY = 0;
    return Answer::Quit;
  }
  return Answer::Ask;
}

}  // namespace

void advanceCounters(GameState& gs) {
  const int fall = gs.fallPeriod > 0 ? gs.fallPeriod : 1;
  gs.blinkTick = gs.blinkTick % 40 + 1;
  gs.gravityTick = gs.gravityTick % fall + 1;
  gs.tick8 = gs.tick8 % 8 + 1;
  gs.softDropTick = gs.softDropTick % 3 + 1;
  gs.repeatTick = gs.repeatTick % 5 + 1;
}

void playPhases(Game& g) {
  GameState& gs = g.gs;
  if (gs.phase == Phase::FindLines) findFullLines(g);
  if (gs.phase == Phase::ClearFlash) flashClearedRows(g);
  if (gs.phase == Phase::RemoveRows) removeClearedRows(g);
  if (gs.phase == Phase::RecheckLines) recheckFullLines(g);
  if (gs.phase == Phase::NextPiece) {
    gs.score += gs.pendingScore;
    gs.pendingScore = 0;
    gs.linesInClear = 0;
    chooseNextPiece(g);
    gs.phase = Phase::PieceInPlay;
  }
}


bool gameFrame(Game& g) {
  GameState& gs = g.gs;
  beginFrame(g, InputContext::Play);
  if (g.quitRequested) return true;
  advanceCounters(gs);
  clearPage(workImage(g));
  if (isCampaign(gs)) drawSidePanels(g);
  drawStarfield(g, 3);
  if (isClassic(gs)) drawClassicPanel(g);
  gs.scorePad.clear();
  if (isCampaign(gs) && gs.introTimer <= kCableFrames && gs.endingTimer == 0) drawCampaignScore(g);
  if (gs.piecesSinceLine == 10) {
    gs.piecesSinceLine = 0;
    postBanner(g, 438, 230, "STOP WASTING TIME!", 100);
  }
  if (gs.introTimer > kCableFrames && gs.blinkTick > 20) text(g, 280, 450, "PRESS ENTER TO SKIP");
  if (gs.introTimer > kCableFrames && g.host.keyHeld(Key::Enter)) {
    gs.introTimer = kCableFrames;
    clearBanner(g);
  }
  drawPlayField(g);
  if (isCampaign(gs)) {
    drawBanner(g);
    drawShipDecorations(g);
    drawLabel(g, g.blockImages[kSquidLordTile], 500 - gs.viewOffsetX, 200 + gs.panelSlide + gs.bobOffset, 3.0f,
              3.0f);
  }
  bob(gs);
  applySpeedUp(g);
  movePiece(g);
  if (!gs.gameOver && gs.introTimer == 0 && gs.shipTakenTimer == 0) drawNextPiece(g);
  if (gs.introTimer > 0) gs.introTimer -= 1;
  shipTaken(g);
  drawFlashes(g);
  updateParticles(g);
  nextShip(g);
  ending(g);
  if (gs.viewOffsetY > 0 && !gs.slidingIn) gs.viewOffsetY -= 10;
  gameOverCountdown(g);
  playPhases(g);
  slideIn(gs);
  endFrame(g);
  return exitTest(g);
}

void runGame(Game& g) {
  GameState& gs = g.gs;
  for (;;) {
    const bool leave = gameFrame(g);
    if (g.quitRequested) return;
    if (!leave) continue;
    if (gs.gameOverTimer == kGameOverFrames) {
      gs.viewOffsetY = 0;
      gameOverAndRecord(g, gs.gameMode);
      return;
    }
    // Esc: the ending records the score at once; otherwise ask.
    Answer answer = Answer::Ask;
    while (answer == Answer::Ask) {
      if (gs.endingTimer > 0) {
        gs.viewOffsetY = 0;
        gameOverAndRecord(g, gs.gameMode);
        return;
      }
      answer = quitQuestionFrame(g);
    }
    if (answer == Answer::Quit) return;
  }
}
