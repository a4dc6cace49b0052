// The clear cycle: finding, flashing and removing full rows; conquest; scoring.
#include "core/lines.h"

#include "campaign/banner.h"
#include "campaign/effects.h"
#include "core/field.h"
#include "core/numbers.h"
#include "frontend/sound_effects.h"
#include "gfx/draw.h"

namespace {

// Records full row r as the k-th row examined and empties it at once.
void recordFullRow(GameState& gs, int k, int r) {
  gs.clearedRows[k] = r;
  gs.linesThisLevel += 1;
  gs.linesInClear += 1;
  gs.linesTotal += 1;
  gs.pendingScore += 100 + 50 * gs.linesInClear;
  gs.piecesSinceLine = 0;
  gs.phase = Phase::ClearFlash;
  gs.clearAnimStep = 0;
  for (int c = 1; c <= gs.fieldWidth; ++c) {
    const CellState s = cellAt(gs.field, c, r).state;
    if (s != CellState::OutsideHull && s != CellState::Conquered) setCellState(gs.field, c, r, CellState::Empty);
  }
}

void clearSlots(GameState& gs) { gs.clearedRows.fill(0); }

// Above the target line: the rows above r drop by one.
void dropRowsOnto(Game& g, int k, int r) {
  GameState& gs = g.gs;
  for (int j = 1; j < static_cast<int>(gs.clearedRows.size()); ++j)
    if (j != k && gs.clearedRows[j] > 0 && gs.clearedRows[j] < r) gs.clearedRows[j] += 1;
  int first = hullSpanFirst(gs, r), last = hullSpanLast(gs, r);
  for (int row = r; row >= 2; --row)
    for (int c = first; c <= last; ++c)
      if (cellAt(gs.field, c, row).state != CellState::OutsideHull)
        setCell(gs.field, c, row, cellAt(gs.field, c, row - 1));
  // Row 1 has nothing above it: what it held has moved down, so it is left empty.
  for (int c = first; c <= last; ++c)
    if (cellAt(gs.field, c, 1).state != CellState::OutsideHull) setCellState(gs.field, c, 1, CellState::Empty);
}

// At or below the target line: the rows below r rise and a conquered row enters.
void liftRowsInto(Game& g, int k, int r) {
  GameState& gs = g.gs;
  for (int j = 1; j < static_cast<int>(gs.clearedRows.size()); ++j)
    if (j != k && gs.clearedRows[j] > r && gs.clearedRows[j] >= gs.targetRow) gs.clearedRows[j] -= 1;
  int first = hullSpanFirst(gs, r), last = hullSpanLast(gs, r);
  if (r < gs.fieldRows) {
    for (int row = r; row <= gs.fieldRows; ++row)
      for (int c = first; c <= last; ++c) {
        if (cellAt(gs.field, c, row).state == CellState::OutsideHull) continue;
        setCell(gs.field, c, row, cellAt(gs.field, c, row + 1));
        if (cellAt(gs.field, c, row).state == CellState::Conquered && row == gs.targetRow + 1)
          postBanner(g, 415, 230, "ALMOST THERE - CONQUER!", kHeldBannerFrames);
      }
  }
  playSoundEffect(g, SoundEffect::Boom);
  for (int c = first; c <= last; ++c) setCellState(gs.field, c, gs.fieldRows, CellState::Conquered);
}

void postClearBanner(Game& g) {
  if (bannerHeld(g.banner)) return;  // keep an "ALMOST THERE" posted just now
  switch (g.gs.pendingScore) {
    case 150: postBanner(g, 460, 230, "LINE CLEARED!", kBannerFrames); break;
    case 350: postBanner(g, 460, 230, "DOUBLE LINE!", kBannerFrames); break;
    case 600: postBanner(g, 460, 230, "TRIPLE LINE!", kBannerFrames); break;
    case 900: postBanner(g, g.silentBuild ? 430 : 420, 230, "FOUR LINES - WOHO!", kBannerFrames); break;
    default: break;
  }
}

// The waiting piece as the preview shows it, bomb slots spent or not.
void keepWaitingPiece(GameState& gs) {
  gs.takenPieceKind = gs.nextPieceKind;
  for (int i = 1; i <= kMaxBombCells; ++i) {
    if (gs.nextPieceKind == PieceKind::Normal)
      gs.takenPieceCells[i] = i <= kPieceCells ? gs.pieceCells[kPieceCells + i] : PieceCell{};
    else
      gs.takenPieceCells[i] = PieceCell{gs.bombCells[6 + i].col, gs.bombCells[6 + i].row};
  }
}

}  // namespace

bool rowFull(const GameState& gs, int row) {
  for (int c = 1; c <= gs.fieldWidth; ++c) {
    const CellState s = cellAt(gs.field, c, row).state;
    if (s == CellState::Empty || s == CellState::Conquered) return false;
  }
  return true;
}

void findFullLines(Game& g) {
  GameState& gs = g.gs;
  clearSlots(gs);
  gs.phase = Phase::FindingLines;
  gs.clearAnimStep = 0;
  // These four rows hold every cell a landed piece can have.
  float pivotRow = gs.pieceCells[1].row;
  int top = roundHalfEven(pivotRow - 1.0f), bottom = roundHalfEven(pivotRow + 2.0f);
  if (top < 1) top = 1;
  if (bottom > gs.fieldRows) bottom = gs.fieldRows;
  int k = 0;
  for (int r = top; r <= bottom; ++r) {
    ++k;
    if (rowFull(gs, r)) recordFullRow(gs, k, r);
  }
  if (gs.phase == Phase::FindingLines) gs.phase = Phase::NextPiece;
}

void recheckFullLines(Game& g) {
  GameState& gs = g.gs;
  clearSlots(gs);
  gs.phase = Phase::RecheckingLines;
  gs.clearAnimStep = 0;
  for (int r = 1; r <= gs.fieldRows && r < static_cast<int>(gs.clearedRows.size()); ++r)
    if (rowFull(gs, r)) recordFullRow(gs, r, r);
  if (gs.phase == Phase::RecheckingLines) gs.phase = Phase::NextPiece;
}

void flashClearedRows(Game& g) {
  GameState& gs = g.gs;
  gs.clearAnimStep += 1;
  if (gs.clearAnimStep == 50) {
    gs.phase = Phase::RemoveRows;
    playSoundEffect(g, SoundEffect::Zap);
  }
  uint32_t colour = gs.effectTick <= 4 ? 0xFFFF0000u : 0xFF370000u;
  int p = gs.cellSize + 1;
  for (int k = 1; k < static_cast<int>(gs.clearedRows.size()); ++k) {
    int r = gs.clearedRows[k];
    if (r <= 0) continue;
    int half = hullWidth(gs, r) / 2 * p;
    int y = gs.fieldTopY + r * p;
    // Drawn at the field's resting place: no view offset.
    drawLine(workImage(g), gs.fieldCentreX - half, y, gs.fieldCentreX - 1 + half, y + gs.cellSize, colour,
             LineMode::FilledBox);
    if (gs.clearAnimStep == 49)
      for (int x = gs.fieldCentreX + 3 - half; x <= gs.fieldCentreX - 3 + half; x += 9) {
        spawnParticle(g, static_cast<float>(x), static_cast<float>(y + 4), ParticleKind::Spark, 100);
        spawnParticle(g, static_cast<float>(x), static_cast<float>(y + 4), ParticleKind::Spark, 100);
      }
  }
}

void removeClearedRows(Game& g) {
  GameState& gs = g.gs;
  // From the bottom up.
  for (int k = static_cast<int>(gs.clearedRows.size()) - 1; k >= 1; --k) {
    int r = gs.clearedRows[k];
    if (r <= 0) continue;
    if (r < gs.targetRow)
      dropRowsOnto(g, k, r);
    else
      liftRowsInto(g, k, r);
  }
  gs.phase = Phase::RecheckLines;
  if (gs.shipTakenTimer == 0) {
    bool reached = false;
    for (int c = 1; c <= gs.fieldWidth; ++c)
      if (cellAt(gs.field, c, gs.targetRow).state == CellState::Conquered) reached = true;
    if (reached) {
      // The ship is taken: the bonus replaces this clear's line points.
      gs.shipTakenTimer = 1;
      keepWaitingPiece(gs);
      gs.pendingScore = 2000;
      gs.conquerRow = gs.targetRow;
    }
  }
  if (gs.shipTakenTimer == 0) postClearBanner(g);
}

void applySpeedUp(Game& g) {
  GameState& gs = g.gs;
  if (gs.linesThisLevel <= gs.linesPerLevel) return;
  gs.linesThisLevel = 0;  // lines beyond the threshold do not carry over
  if (gs.gameMode == GameMode::Classic) {
    if (gs.level < 11) {
      gs.level += 1;
      setClassicLevelColours(gs, gs.level);
    }
    gs.fallPeriod -= 4;
  }
  gs.fallPeriod -= 1;
  if (gs.fallPeriod < 5) gs.fallPeriod = 5;
}
