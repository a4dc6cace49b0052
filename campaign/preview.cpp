/*
 * Shows the waiting piece or bomb before it enters the field. Each frame moves only the pivot
 * cell, lays the other cells out around it, then draws them. The waiting cells share their arrays
 * with the falling ones and sit behind them: pieces from cell 5, bombs from cell 7.
 */
#include "campaign/preview.h"

#include "campaign/playfield_draw.h"
#include "core/field.h"
#include "core/pieces.h"
#include "gfx/draw.h"

namespace {

// The preview sinks towards the gate, a hundredth of a row a frame, and waits at row -1.
void sink(float& row) {
  if (row < -1.0f) row = static_cast<float>(double(row) + 0.01);
}

}  // namespace

void drawNextPiece(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  if (gs.nextPieceKind == PieceKind::Normal) {
    sink(gs.pieceCells[5].row);
    // Must come before the drawing loop, which reads the cells and the tile number set here.
    layOutNextPiece(g);
    const double p = gs.cellSize + 1;
    for (int i = kPieceCells + 1; i <= 2 * kPieceCells; ++i) {
      const PieceCell& c = gs.pieceCells[i];
      const int tile = gs.nextPieceImage;
      if (gs.gameMode == GameMode::Classic) {
        if (tile >= 1 && tile < static_cast<int>(g.classicBlockImages.size()))
          putImage(page, p * c.col + 165 - gs.viewOffsetX, p * c.row + 32 - gs.viewOffsetY,
                   g.classicBlockImages[tile], PutMode::Transparent);
      } else if (tile >= 1 && tile < static_cast<int>(g.blockImages.size())) {
        putImage(page, cellLeft(gs, c.col) - gs.viewOffsetX, cellTop(gs, c.row) - gs.viewOffsetY,
                 g.blockImages[tile], PutMode::Transparent);
      }
    }
  } else if (gs.nextPieceKind == PieceKind::Bomb && gs.gameMode == GameMode::Campaign) {
    sink(gs.bombCells[7].row);
    layOutNextBomb(g);
    drawBombCells(g, 7, 12);
  }
}

// Always the first rotation and the plain tile: the preview never blinks.
void layOutNextPiece(Game& g) {
  GameState& gs = g.gs;
  const int type = gs.nextPieceType;
  // An invalid type leaves the cells and tile as they were.
  if (type < 1 || type > 7) return;
  const Offset* off = pieceOffsets(type, 1);
  if (off == nullptr) return;
  placeAroundPivot(gs.pieceCells, 5, off, 3);
  gs.nextPieceImage = pieceTile(type);
}

void layOutNextBomb(Game& g) {
  GameState& gs = g.gs;
  const int size = gs.nextBombSize;
  if (size < 1 || size > 3) return;
  const Offset* off = bombOffsets(size, 1);
  if (off == nullptr) return;
  // The pivot is not counted among the cells to place, hence the minus one.
  placeAroundPivot(gs.bombCells, kMaxBombCells + 1, off, bombCellCount(size) - 1);
}
