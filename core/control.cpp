// One frame of the falling piece: keys, gravity, landing, bombs and losing the game.
#include "core/control.h"

#include "campaign/effects.h"
#include "campaign/story.h"
#include "core/field.h"
#include "core/numbers.h"
#include "core/pieces.h"
#include "frontend/sound_effects.h"

namespace {

bool held(Game& g, int key) { return g.host.keyHeld(key); }

// Up, Right and Left all up: the next press acts at once.
void noteReleasedKeys(Game& g) {
  if (!held(g, Key::Up) && !held(g, Key::Right) && !held(g, Key::Left)) g.gs.keysReleased = true;
}

// A turn acts once per press.
bool turnWanted(Game& g) {
  if (!held(g, Key::Up) || !g.gs.keysReleased) return false;
  g.gs.keysReleased = false;
  return true;
}

// A sideways key acts on its first press, again 4 frames later, then every 5 frames.
bool moveWanted(Game& g, int key) {
  GameState& gs = g.gs;
  if (!held(g, key)) return false;
  if (gs.keysReleased) {
    gs.repeatTick = 2;
  } else if (gs.repeatTick != 1) {
    return false;
  }
  gs.keysReleased = false;
  return true;
}

bool gravityStep(Game& g) { return g.gs.gravityTick == 1 || (held(g, Key::Down) && g.gs.softDropTick == 1); }

void nextRotation(GameState& gs) {
  gs.pieceRotation = gs.pieceRotation >= gs.rotationCount ? 1 : gs.pieceRotation + 1;
}

void previousRotation(GameState& gs) {
  gs.pieceRotation = gs.pieceRotation <= 1 ? gs.rotationCount : gs.pieceRotation - 1;
}

// ---- Normal piece ----

bool pieceFits(const GameState& gs) {
  for (int k = 1; k <= kPieceCells; ++k)
    if (!cellFree(gs, gs.pieceCells[k].col, gs.pieceCells[k].row)) return false;
  return true;
}

void shiftPiece(Game& g, int dc) {
  g.gs.pieceCells[1].col += dc;
  layOutPiece(g);
  if (!pieceFits(g.gs)) {
    g.gs.pieceCells[1].col -= dc;
    layOutPiece(g);
  }
}

void writePieceIntoField(GameState& gs) {
  for (int k = 1; k <= kPieceCells; ++k)
    setCell(gs.field, gs.pieceCells[k].col, roundHalfEven(gs.pieceCells[k].row), Cell{CellState::Filled, 1});
}

// Landing test; true when the piece has ended (landed or lost).
bool landOrLose(Game& g) {
  GameState& gs = g.gs;
  for (int k = 1; k <= kPieceCells; ++k) {
    const PieceCell c = gs.pieceCells[k];
    bool free = cellFree(gs, c.col, c.row);
    if (!gs.gameOver && c.row == 1.0f && !free) {
      // Stuck at the entrance: the way into the field is blocked.
      gs.pieceCells[1].row -= 1.0f;
      layOutPiece(g);
      loseGame(g);
      return true;
    }
    if (c.row > 0.0f && !free) {
      gs.pieceCells[1].row -= 1.0f;
      gs.piecesSinceLine += 1;
      layOutPiece(g);
      playSoundEffect(g, SoundEffect::Thud);
      writePieceIntoField(gs);
      bool stickingOut = false;
      for (int i = 1; i <= kPieceCells; ++i)
        if (gs.pieceCells[i].row < 1.0f) stickingOut = true;
      if (stickingOut)
        loseGame(g);
      else
        gs.phase = Phase::FindLines;
      return true;
    }
  }
  return false;
}

// ---- Bomb piece ----

bool bombLive(const GameState& gs, int i) { return gs.bombCells[i].state == BombCellState::Live; }

Cell bombFieldCell(const GameState& gs, int i) {
  return cellAt(gs.field, gs.bombCells[i].col, roundHalfEven(gs.bombCells[i].row));
}

bool bombFits(const GameState& gs) {
  for (int i = 1; i <= kMaxBombCells; ++i)
    if (bombLive(gs, i) && !cellFree(gs, gs.bombCells[i].col, gs.bombCells[i].row)) return false;
  return true;
}

// A bomb cell goes off where it is and is used up: sparks (from the cell's middle, or
// from its corner when inset is 0), then a flash, and the move lock starts so the blast
// is seen.
void burst(Game& g, BombCell& b, double inset) {
  GameState& gs = g.gs;
  gs.bombMoveLock = 10;
  b.state = BombCellState::Spent;
  const double left = cellLeft(gs, b.col), top = cellTop(gs, b.row);
  for (int n = 0; n < 4; ++n)
    spawnParticle(g, static_cast<float>(left + inset), static_cast<float>(top + inset), ParticleKind::Spark, 100);
  spawnFlash(g, static_cast<float>(left), static_cast<float>(top), FlashKind::Blast, 10);
}

// A bomb cell stopped by what lies below it goes off in the row above. The pivot (cell 1)
// keeps its row, so the other cells go on falling from an unchanged pivot.
void burstAbove(Game& g, int i, double inset) {
  BombCell& b = g.gs.bombCells[i];
  b.row -= 1.0f;
  burst(g, b, inset);
  if (i == 1) b.row += 1.0f;
}

// A bomb cell destroys the filled field cell it sits on and is used up.
void blastFilledCell(Game& g, int i) {
  BombCell& b = g.gs.bombCells[i];
  burst(g, b, 4);
  setCellState(g.gs.field, b.col, roundHalfEven(b.row), CellState::Empty);
}

void shiftBomb(Game& g, int dc) {
  GameState& gs = g.gs;
  gs.bombCells[1].col += dc;
  layOutBomb(g);
  for (int i = 1; i <= kMaxBombCells; ++i) {
    if (bombLive(gs, i) && bombFieldCell(gs, i).state == CellState::Filled) blastFilledCell(g, i);
    if (bombLive(gs, i) && bombFieldCell(gs, i).state == CellState::OutsideHull) {
      // Stopped by the hull wall; the remaining cells are tested where they were.
      gs.bombCells[1].col -= dc;
      layOutBomb(g);
    }
  }
}

// Live cells that fell past the last row are spent there.
void spendFallenBombCells(Game& g) {
  GameState& gs = g.gs;
  for (int i = 1; i <= kMaxBombCells; ++i) {
    if (!bombLive(gs, i) || gs.bombCells[i].row <= static_cast<float>(gs.fieldRows)) continue;
    burstAbove(g, i, 4);
  }
}

void bombHits(Game& g) {
  GameState& gs = g.gs;
  for (int i = 1; i <= kMaxBombCells; ++i) {
    BombCell& b = gs.bombCells[i];
    if (b.row > static_cast<float>(gs.fieldRows)) continue;
    if (bombLive(gs, i) && bombFieldCell(gs, i).state == CellState::Filled) blastFilledCell(g, i);
    const CellState state = bombFieldCell(gs, i).state;
    // Walls, the gate's sides and conquered cells stop a bomb cell without harm; its
    // sparks fly from the corner, with the flash, not from the cell's middle.
    if (bombLive(gs, i) && (state == CellState::OutsideHull || state == CellState::Conquered)) burstAbove(g, i, 0);
  }
}

}  // namespace

void controlPiece(Game& g) {
  GameState& gs = g.gs;
  playIntroStep(g);
  if (gs.introTimer > 0) return;

  if (turnWanted(g)) {
    nextRotation(gs);
    layOutPiece(g);
    if (!pieceFits(gs)) {
      // No sideways nudge: a blocked turn simply does not happen.
      previousRotation(gs);
      layOutPiece(g);
    }
  }
  noteReleasedKeys(g);
  if (moveWanted(g, Key::Right)) shiftPiece(g, 1);
  if (moveWanted(g, Key::Left)) shiftPiece(g, -1);
  if (gravityStep(g)) gs.pieceCells[1].row += 1.0f;
  layOutPiece(g);
  landOrLose(g);
}

void controlBomb(Game& g) {
  GameState& gs = g.gs;
  if (gs.bombMoveLock > 0) gs.bombMoveLock -= 1;
  // While the lock runs down the bomb neither moves nor falls, so each blast is seen.
  auto unlocked = [&gs] { return gs.bombMoveLock == 0; };
  noteReleasedKeys(g);
  if (unlocked() && turnWanted(g)) {
    nextRotation(gs);
    layOutBomb(g);
    if (!bombFits(gs)) {
      previousRotation(gs);
      layOutBomb(g);
    }
  }
  if (unlocked() && moveWanted(g, Key::Right)) shiftBomb(g, 1);
  if (unlocked() && moveWanted(g, Key::Left)) shiftBomb(g, -1);
  if (unlocked() && gravityStep(g)) gs.bombCells[1].row += 1.0f;
  layOutBomb(g);
  spendFallenBombCells(g);
  bombHits(g);
  bool anyLive = false;
  for (int i = 1; i <= kMaxBombCells; ++i)
    if (bombLive(gs, i)) anyLive = true;
  // A bomb never lands, never fills a cell and never ends the game.
  if (!anyLive) gs.phase = Phase::NextPiece;
}

void loseGame(Game& g) {
  GameState& gs = g.gs;
  playDefeat(g);
  writePieceIntoField(gs);
  gs.gameOver = true;
  playSoundEffect(g, SoundEffect::Zap);
  playSoundEffect(g, SoundEffect::Boom);
  gs.labelScaleX = 0.0f;
  gs.labelScaleY = 0.0f;
  gs.gameOverTimer = 0;
}
