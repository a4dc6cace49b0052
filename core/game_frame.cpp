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
  if (gs.effectTick == 1) {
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
    postBanner(g, 438, 230, "THE SHIP IS OURS!", kBannerFrames);
    playSoundEffect(g, SoundEffect::Zap);
    // The piece that waited when the ship was taken: the clear has replaced it since.
    const bool normal = gs.takenPieceKind == PieceKind::Normal;
    const int cells = normal ? 4 : 6;
    for (int i = 1; i <= cells; ++i)
      sparksAt(g, gs.takenPieceCells[i].col, gs.takenPieceCells[i].row,
               normal ? SoundEffect::Pop : SoundEffect::Zap);
  }
  gs.shipTakenTimer += 1;
  if ((gs.effectTick == 1 || gs.effectTick == 3) && gs.conquerRow > 0) {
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
  return (g.host.keyHeld(Key::Esc) && gs.introTimer <= kCableFrames && !gs.gameOver) ||
         gs.gameOverTimer == kGameOverFrames;
}

// Play can stand still wherever Esc would ask to quit; not in the ending, where there is
// nothing left to play and a pause would only hold up the farewell.
bool canPause(const GameState& gs) { return gs.introTimer <= kCableFrames && !gs.gameOver && gs.endingTimer == 0; }

// The keys that start and end a pause, as the frame before saw them: a pause starts and
// ends on a press, never on a key still down from the press before.
struct PauseKeys {
  bool p = false, pause = false, enter = false;
};

// True for P or Pause (and Enter, when enterToo) gone down since the frame before; keeps
// this frame's keys for the next. Called once in every frame of runGame.
bool pausePressed(Game& g, PauseKeys& before, bool enterToo) {
  const PauseKeys now{g.host.keyHeld(Key::P), g.host.keyHeld(Key::Pause), g.host.keyHeld(Key::Enter)};
  const bool pressed =
      (now.p && !before.p) || (now.pause && !before.pause) || (enterToo && now.enter && !before.enter);
  before = now;
  return pressed;
}

// Four characters fewer than QUIT(Y/N)?, 7 pixels each before the label's doubling: the
// word then stands centred where the question does.
constexpr int kPausedShift = 28;

// The quit question and the pause hold the game still, the page shown last under their
// label: the picture is kept aside and put into every frame's page, so both pages show the
// same and nothing on the screen moves. Returns false when the game ends (Y, or the window
// closed), true when play goes on with its next frame exactly where it stopped.
bool holdStill(Game& g, PauseKeys& keys, bool paused) {
  GameState& gs = g.gs;
  const int shown = g.clock.presentedPage;
  // Without a page shown yet, the label goes over whatever the work page holds.
  const bool keep = shown == 0 || shown == 1;
  const Image still = keep ? g.screen.pages[shown] : Image{};
  for (;;) {
    beginFrame(g, paused ? InputContext::Paused : InputContext::Question);
    if (g.quitRequested) return false;
    Image& page = workImage(g);
    if (keep && still.pixels.size() == page.pixels.size()) page.pixels = still.pixels;
    const int x = isClassic(gs) ? 598 : 455;
    // The question moves with the view; the pause stays where the player can read it
    // while a ship slides in or comes down.
    if (paused)
      drawLabel(g, g.labelImages[kPausedLabel], x + kPausedShift, 430, 2.0f, 2.0f);
    else
      drawLabel(g, g.labelImages[kQuitQuestionLabel], x - gs.viewOffsetX, 430 - gs.viewOffsetY, 2.0f, 2.0f);
    endFrame(g);
    const bool goOn = pausePressed(g, keys, true);
    if (paused) {
      if (goOn) return true;
      // Esc asks to quit over the same picture.
      paused = !g.host.keyHeld(Key::Esc);
      continue;
    }
    if (g.host.keyHeld(Key::N)) {
      if (!exitTest(g)) return true;
      continue;
    }
    if (g.host.keyHeld(Key::Y)) {
      gs.playAgain = false;
      gs.viewOffsetY = 0;
      return false;
    }
  }
}

}  // namespace

void advanceCounters(GameState& gs) {
  const int fall = gs.fallPeriod > 0 ? gs.fallPeriod : 1;
  gs.blinkTick = gs.blinkTick % 40 + 1;
  gs.gravityTick = gs.gravityTick % fall + 1;
  gs.effectTick = gs.effectTick % 8 + 1;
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
    postBanner(g, 438, 230, "STOP WASTING TIME!", kBannerFrames);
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

bool playUntilDecided(Game& g) {
  GameState& gs = g.gs;
  PauseKeys keys;
  for (;;) {
    const bool leave = gameFrame(g);
    if (g.quitRequested) return false;
    const bool pause = pausePressed(g, keys, false) || g.focusLost;
    if (leave) {
      // The end of the countdown, or Esc in the ending, records the score at once;
      // Esc anywhere else asks.
      if (gs.gameOverTimer == kGameOverFrames || gs.endingTimer > 0) return true;
      if (!holdStill(g, keys, false)) return false;
    } else if (pause && canPause(gs)) {
      // A lost focus pauses too: the player is away.
      if (!holdStill(g, keys, true)) return false;
    }
  }
}

void runGame(Game& g) {
  if (g.playWatcher) g.playWatcher->playBegins(g);
  const bool decided = playUntilDecided(g);
  if (g.playWatcher) g.playWatcher->playEnds(g);
  if (!decided) return;
  g.gs.viewOffsetY = 0;
  gameOverAndRecord(g, g.gs.gameMode);
}
