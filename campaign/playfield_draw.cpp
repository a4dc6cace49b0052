/*
 * Paints the play field and the falling piece or bomb onto the work page, back to front, so a
 * later step covers an earlier one. Cells come first, then the mode's own frame, the top edge
 * shared by both modes, and last the campaign's gate with its glow. Geometry is worked out in
 * field coordinates and shifted by the view offset as it is drawn. The classic frame band has a
 * fast direct fill that hands over to the flood fill whenever its conditions do not hold.
 */
#include "campaign/playfield_draw.h"

#include <algorithm>
#include <cmath>

#include "core/field.h"
#include "gfx/draw.h"
#include "gfx/image.h"

namespace {

// Per-ship gate glow: line i of 0..11 fades by 3 per channel per pixel row upwards.
uint32_t glowColour(int ship, int i) {
  // The largest fade is 33 at i = 11 and the smallest faded base is 51, so no channel goes below
  // 18; a larger i or a darker base could turn negative and spill into the other channels.
  const int f = 3 * i;
  int r = 0, gr = 0, b = 0;
  switch (ship) {
    case 1:
      r = 65 - f;
      gr = 65 - f;
      b = 65 - f;
      break;
    case 2:
      r = 64 - f;
      gr = 55 - f;
      break;
    case 3:
      r = 53 - f;
      b = 53 - f;
      break;
    case 4: gr = 58 - f; break;
    case 5:
      gr = 51 - f;
      b = 84 - f;
      break;
    default: return 0;
  }
  return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(gr) << 8) | uint32_t(b);
}

// Takes field coordinates and subtracts the view offset in each call, so callers must not subtract
// it themselves. It holds a reference to the page and must not outlive it.
struct FieldPen {
  Image& page;
  double ox, oy;
  void line(double x1, double y1, double x2, double y2, uint32_t c) const {
    drawLine(page, x1 - ox, y1 - oy, x2 - ox, y2 - oy, c, LineMode::Line);
  }
  void box(double x1, double y1, double x2, double y2, uint32_t c) const {
    drawLine(page, x1 - ox, y1 - oy, x2 - ox, y2 - oy, c, LineMode::Box);
  }
  void filled(double x1, double y1, double x2, double y2, uint32_t c) const {
    drawLine(page, x1 - ox, y1 - oy, x2 - ox, y2 - oy, c, LineMode::FilledBox);
  }
  void put(double x, double y, const Image& img) const { putImage(page, x - ox, y - oy, img, PutMode::Transparent); }
};

// The classic frame band: the ring between two box outlines, flood filled from a seed in
// it. When both boxes lie whole on the page and nothing in the ring has the border colour,
// the flood reaches exactly every ring pixel, so the ring is filled directly; anything
// else goes to the flood fill. Coordinates are page pixels (whole numbers). The flood fill
// alone costs the classic screens more than a page copy a frame.
bool fillRingDirect(Image& page, const double outer[4], const double inner[4], double sx, double sy, uint16_t fill,
                    uint16_t border) {
  // Each false return up to the border scan comes before anything is written, so the caller can
  // still flood fill an untouched page.
  for (int i = 0; i < 4; ++i)
    if (outer[i] != std::floor(outer[i]) || inner[i] != std::floor(inner[i])) return false;
  // The rows are written as 16-bit pixels, so other page formats are left to the flood fill.
  if (sx != std::floor(sx) || sy != std::floor(sy) || page.bytesPerPixel != 2) return false;
  const int ox1 = int(outer[0]), oy1 = int(outer[1]), ox2 = int(outer[2]), oy2 = int(outer[3]);
  const int ix1 = int(inner[0]), iy1 = int(inner[1]), ix2 = int(inner[2]), iy2 = int(inner[3]);
  if (ox1 < 0 || oy1 < 0 || ox2 >= page.width || oy2 >= page.height) return false;
  // Needs at least one ring pixel between the outlines on every side. With the outer left edge at
  // 10 and the inner at 17, the ring covers columns 11 to 16.
  if (!(ox1 + 1 < ix1 && oy1 + 1 < iy1 && ix2 + 1 < ox2 && iy2 + 1 < oy2)) return false;
  const int x = int(sx), y = int(sy);
  // A seed on an outline or inside the inner box would make a flood fill a different area, so only
  // a seed strictly within the ring qualifies.
  const bool seedInRing =
      x > ox1 && x < ox2 && y > oy1 && y < oy2 && !(x >= ix1 && x <= ix2 && y >= iy1 && y <= iy2);
  if (!seedInRing) return false;
  // The ring row by row: whole rows above and below the inner box, two pieces beside it.
  auto eachPiece = [&](auto&& f) {
    for (int r = oy1 + 1; r < oy2; ++r) {
      uint16_t* row = row16(page, r);
      if (r < iy1 || r > iy2) {
        if (!f(row + ox1 + 1, ox2 - ox1 - 1)) return false;
      } else {
        if (!f(row + ox1 + 1, ix1 - ox1 - 1) || !f(row + ix2 + 1, ox2 - ix2 - 1)) return false;
      }
    }
    return true;
  };
  // The whole ring is scanned before the first write: a border-coloured pixel could stop a flood
  // partway, and then the ring must not be filled whole.
  const bool clear = eachPiece([&](const uint16_t* p, int n) { return std::find(p, p + n, border) == p + n; });
  if (!clear) return false;
  eachPiece([&](uint16_t* p, int n) {
    std::fill(p, p + n, fill);
    return true;
  });
  return true;
}

}  // namespace

void drawPlayField(Game& g) {
  const GameState& gs = g.gs;
  const FieldPen pen{workImage(g), double(gs.viewOffsetX), double(gs.viewOffsetY)};
  const bool campaign = gs.gameMode == GameMode::Campaign, classic = gs.gameMode == GameMode::Classic;
  const bool filledStyle = g.settings.playfieldStyle == PlayfieldStyle::Filled;
  // The pitch p is one pixel more than the cell size s, which leaves a one-pixel gap between
  // neighbouring cells.
  const double p = gs.cellSize + 1, s = gs.cellSize;
  const double cx = gs.fieldCentreX, ty = gs.fieldTopY;
  const double halfW = gs.fieldWidth / 2.0;
  const int H = gs.fieldRows;
  // Half a row's hull width in pixels: 10 columns at a pitch of 15 give 75 to each side of the
  // centre.
  auto halfSpan = [&](int r) { return hullWidth(gs, r) / 2.0 * p; };

  if (classic && filledStyle)
    pen.filled(cx - halfW * p - 2, ty + s - 1, cx + halfW * p + 2, ty + H * p + s + 3, gs.cellColour);

  for (int r = 1; r <= H; ++r) {
    const double top = cellTop(gs, r);
    for (int c = 1; c <= gs.fieldWidth; ++c) {
      const Cell cell = cellAt(gs.field, c, r);
      const double left = cellLeft(gs, c);
      const bool empty = cell.state == CellState::Empty;
      const bool tiled = cell.state == CellState::Filled && cell.look == 1;
      const bool shaded = cell.state == CellState::Filled && cell.look >= 2 && cell.look <= 4;
      const bool conquered = cell.state == CellState::Conquered;
      // Shaded and conquered cells are filled in both styles, while empty and tiled ones get a
      // backing only in the filled style.
      if ((filledStyle && (empty || tiled)) || shaded || conquered) {
        // Looks 2 to 4 map to shades 0 to 2; the shaded test above keeps the index in that range.
        const uint32_t fill = shaded ? gs.prebuiltShades[cell.look - 2] : conquered ? gs.edgeColour : gs.cellColour;
        pen.filled(left, top, left + s, top + s, fill);
      }
      if (classic && filledStyle && (empty || tiled)) pen.box(left, top, left + s, top + s, gs.gridColour);
      // Tiles go on after the backing and grid box, which would otherwise cover them.
      if (tiled && campaign) pen.put(left, top, g.blockImages[kPlainTile]);
      if (tiled && classic) pen.put(left, top, g.classicBlockImages[kPlainTile]);
    }
  }

  if (campaign && gs.shipTakenTimer == 0) {
    const double y = ty + gs.targetRow * p;
    pen.line(cx - halfSpan(gs.targetRow), y, cx + halfSpan(gs.targetRow) - 1, y, 0xFFFFFF00);
  }

  if (campaign) {
    for (int r = 1; r <= H; ++r) {
      const double y1 = ty + r * p, y2 = ty + r * p + s;
      pen.line(cx - 1 - halfSpan(r), y1, cx - 1 - halfSpan(r), y2, gs.edgeColour);
      // Where a row is narrower than the one above, a horizontal step on each side joins the two
      // walls. Going from 10 to 8 columns at pitch 15 moves each wall in by 15 pixels. Row 1 has
      // no row above to compare with.
      if (r > 1 && hullWidth(gs, r) < hullWidth(gs, r - 1)) {
        pen.line(cx - 1 - halfSpan(r - 1), y1, cx - 1 - halfSpan(r), y1, gs.edgeColour);
        pen.line(cx + halfSpan(r - 1), y1, cx + halfSpan(r), y1, gs.edgeColour);
      }
      pen.line(cx + halfSpan(r), y1, cx + halfSpan(r), y2, gs.edgeColour);
      if (r == H) {
        const double yb = ty + H * p + s;
        pen.line(cx - halfSpan(H), yb, cx + halfSpan(H), yb, gs.edgeColour);
      }
    }
  }

  if (classic) {
    // Both outlines must be on the page before the band is filled, since the flood fill relies on
    // them as its border.
    pen.box(cx - halfW * p - 1, ty + s, cx + halfW * p, ty + H * p + s + 1, gs.edgeColour);
    pen.box(cx - halfW * p - 8, ty + s - 6, cx + halfW * p + 6, ty + H * p + s + 7, gs.edgeColour);
    // The seed lies 4 left of the well and 3 above its top line, between the outlines at 8 and 1
    // on the left and at 6 and 0 on top.
    const double seedX = cx - halfW * p - 4 - pen.ox, seedY = ty + s - 3 - pen.oy;
    const double outer[4] = {cx - halfW * p - 8 - pen.ox, ty + s - 6 - pen.oy, cx + halfW * p + 6 - pen.ox,
                             ty + H * p + s + 7 - pen.oy};
    const double inner[4] = {cx - halfW * p - 1 - pen.ox, ty + s - pen.oy, cx + halfW * p - pen.ox,
                             ty + H * p + s + 1 - pen.oy};
    // Colours are converted to the page's 16-bit form because the direct fill compares and writes
    // raw pixels.
    if (!fillRingDirect(pen.page, outer, inner, seedX, seedY, toRgb565(gs.gridColour), toRgb565(gs.edgeColour)))
      floodFill(pen.page, seedX, seedY, gs.gridColour, gs.edgeColour);
  }

  pen.line(cx - halfSpan(1) - 1, ty + s, cx + halfSpan(1), ty + s, gs.edgeColour);

  if (campaign) {
    // The gate is four cells wide and is drawn over the top edge, so it has to follow that line.
    pen.line(cx - 2 * p, ty + s, cx + 2 * p, ty + s, 0xFF414141);
    // The glow waits for the introduction to end. Its first line, i = 0, lies on the gate line and
    // replaces the grey there; the other 11 climb above it.
    if (filledStyle && gs.introTimer == 0 && gs.level >= 1 && gs.level <= kShipCount)
      for (int i = 0; i <= 11; ++i)
        pen.line(cx - 2 * p, ty + s - i, cx + 2 * p, ty + s - i, glowColour(gs.level, i));
  }
}

void drawPiece(Game& g) {
  GameState& gs = g.gs;
  const Image* tile = nullptr;
  if (gs.gameMode == GameMode::Classic) {
    if (gs.pieceImage >= 1 && gs.pieceImage < static_cast<int>(g.classicBlockImages.size()))
      tile = &g.classicBlockImages[gs.pieceImage];
  } else if (gs.pieceImage >= 1 && gs.pieceImage < static_cast<int>(g.blockImages.size())) {
    tile = &g.blockImages[gs.pieceImage];
  }
  // An image number of 0 or past the end of the mode's tile set selects no tile, and the piece is
  // not drawn.
  if (!tile) return;
  for (int k = 1; k <= kPieceCells; ++k) {
    const PieceCell& c = gs.pieceCells[k];
    putImage(workImage(g), cellLeft(gs, c.col) - gs.viewOffsetX, cellTop(gs, c.row) - gs.viewOffsetY, *tile,
             PutMode::Transparent);
  }
}

void drawBombPiece(Game& g) { drawBombCells(g, 1, 6); }

void drawBombCells(Game& g, int first, int last) {
  const GameState& gs = g.gs;
  for (int i = first; i <= last; ++i) {
    const BombCell& b = gs.bombCells[i];
    // Cells that have gone off stay in the array, so the state decides what is drawn.
    if (b.state != BombCellState::Live) continue;
    putImage(workImage(g), cellLeft(gs, b.col) - gs.viewOffsetX, cellTop(gs, b.row) - gs.viewOffsetY,
             g.blockImages[kBombTile], PutMode::Transparent);
  }
}
