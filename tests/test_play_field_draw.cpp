// The play field on the page: cell geometry, hull outline, target line, gate, glow, the
// classic frame, both styles, and the view offset moving everything as one.
#include "campaign/playfield_draw.h"
#include "tests/support/play_fixture.h"

namespace play {
namespace {

constexpr uint16_t kBlack = 0;

class FieldDraw : public PlayTest {};

TEST_F(FieldDraw, CampaignCellsSitOnTheirPixels) {
  campaignOnShip(1);
  // Conquered cells are solid in every style: put them at the field's corners.
  for (auto [c, r] : {std::pair{1, 1}, {50, 1}, {1, 26}}) setCellState(gs.field, c, r, CellState::Conquered);
  presentField();
  const uint16_t edge = toRgb565(gs.edgeColour);
  // Column 1 spans x 104..112 and touches column 2 at 113; row 1 spans y 49..57.
  EXPECT_EQ(px(104, 49), edge);
  EXPECT_EQ(px(112, 57), edge);
  EXPECT_EQ(px(103, 53), kBlack);
  EXPECT_EQ(px(113, 53), kBlack);  // column 2 lies outside the hull: never drawn
  EXPECT_EQ(px(108, 48), kBlack);
  EXPECT_EQ(px(545, 49), edge);
  EXPECT_EQ(px(553, 57), edge);
  EXPECT_EQ(px(544, 53), kBlack);
  EXPECT_EQ(px(104, 40 + 26 * 9), edge);  // row 26 starts at y 274
}

TEST_F(FieldDraw, ClassicCellsAndDoubleFrame) {
  classicInPlace();
  presentField();
  const uint16_t frame = toRgb565(gs.edgeColour), grid = toRgb565(gs.gridColour), fill = toRgb565(gs.cellColour);
  // Empty cells in FILLED style: a grid outline around a dark fill.
  EXPECT_EQ(px(95, 97), grid);  // column 1, row 1
  EXPECT_EQ(px(96, 98), fill);
  EXPECT_EQ(px(248, 420), grid);  // column 10, row 20
  EXPECT_EQ(px(264, 436), grid);  // its last pixel
  EXPECT_EQ(px(250, 425), fill);
  // The inner box one pixel around the field, the band filled up to the outer box.
  EXPECT_EQ(px(94, 200), frame);
  EXPECT_EQ(px(265, 200), frame);
  EXPECT_EQ(px(150, 96), frame);
  EXPECT_EQ(px(150, 437), frame);
  EXPECT_EQ(px(87, 90), frame);    // outer box corner (95-8, 96-6)
  EXPECT_EQ(px(271, 443), frame);  // (264+1+6, 437+6)
  EXPECT_EQ(px(90, 200), grid);    // the band
  EXPECT_EQ(px(93, 200), grid);    // the backdrop's column is flooded too
  EXPECT_EQ(px(268, 300), grid);
  EXPECT_EQ(px(86, 200), kBlack);
  EXPECT_EQ(px(272, 200), kBlack);
}

TEST_F(FieldDraw, HullOutlineStepsTargetLineAndGate) {
  campaignOnShip(1);
  gs.introTimer = 50;  // no glow while the intro runs: the grey gate shows
  presentField();
  const uint16_t edge = toRgb565(gs.edgeColour);
  // Rows 1..8 are 20 wide: edges at x 238 and 419.
  EXPECT_EQ(px(238, 49), edge);
  EXPECT_EQ(px(238, 57), edge);
  EXPECT_EQ(px(419, 100), edge);
  EXPECT_EQ(px(237, 53), kBlack);
  // Row 9 narrows to 14: edges at 265 and 392 and a step on y 121 on either side.
  EXPECT_EQ(px(265, 125), edge);
  EXPECT_EQ(px(392, 125), edge);
  EXPECT_EQ(px(250, 121), edge);
  EXPECT_EQ(px(400, 121), edge);
  EXPECT_EQ(px(250, 122), kBlack);
  // The bottom under row 26, one pixel below its last row of pixels.
  EXPECT_EQ(px(300, 40 + 26 * 9 + 8), edge);
  EXPECT_EQ(px(300, 40 + 26 * 9 + 9), kBlack);
  // The target line on the top pixel row of row 22, over the pre-built cells.
  const uint16_t yellow = toRgb565(0xFFFFFF00);
  EXPECT_EQ(px(266, 238), yellow);
  EXPECT_EQ(px(391, 238), yellow);
  EXPECT_EQ(px(392, 238), edge);  // the right edge is drawn after it
  // Top edge on y 48, the grey gate across columns 24..27 over it.
  EXPECT_EQ(px(238, 48), edge);
  EXPECT_EQ(px(310, 48), edge);
  EXPECT_EQ(px(311, 48), toRgb565(0xFF414141));
  EXPECT_EQ(px(347, 48), toRgb565(0xFF414141));
  EXPECT_EQ(px(348, 48), edge);
  EXPECT_EQ(px(320, 47), kBlack);
}

TEST_F(FieldDraw, TargetLineGoesWhenTheShipIsTaken) {
  campaignOnShip(1);
  gs.shipTakenTimer = 3;
  presentField();
  EXPECT_NE(px(300, 238), toRgb565(0xFFFFFF00));
}

TEST_F(FieldDraw, GateGlowFadesUpwardsInTheShipsColour) {
  struct Case {
    int ship;
    uint32_t bottom, top;
  };
  const Case cases[] = {
      {1, 0xFF414141, 0xFF202020}, {2, 0xFF403700, 0xFF1F1600}, {3, 0xFF350035, 0xFF140014},
      {4, 0xFF003A00, 0xFF001900}, {5, 0xFF003354, 0xFF001233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ship);
    campaignOnShip(c.ship);
    presentField();
    EXPECT_EQ(px(311, 48), toRgb565(c.bottom));
    EXPECT_EQ(px(347, 37), toRgb565(c.top));  // i = 11
    EXPECT_EQ(px(329, 36), kBlack);
  }
}

TEST_F(FieldDraw, TransparentStyleDrawsOnlySolidThings) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    if (mode == 1) {
      campaignOnShip(1);
    } else {
      classicInPlace();
    }
    g.settings.playfieldStyle = PlayfieldStyle::Transparent;
    // A player's block: its tile alone, mask pixels skipped.
    g.blockImages[1] = solidImage(9, 9, 0xFFFF00FF);
    setPixel(g.blockImages[1], 2, 2, 0xFF00FF00);
    g.classicBlockImages[1] = g.blockImages[1];
    const int col = mode == 1 ? 25 : 3;
    setCell(gs.field, col, 5, Cell{CellState::Filled, 1});
    presentField();
    const int left = static_cast<int>(cellLeft(gs, col)), top = static_cast<int>(cellTop(gs, 5));
    EXPECT_EQ(px(left + 2, top + 2), toRgb565(0xFF00FF00));
    EXPECT_EQ(px(left + 1, top + 1), kBlack);
    // An empty cell, the backdrop, the grid.
    const int el = static_cast<int>(cellLeft(gs, col + 1)), et = static_cast<int>(cellTop(gs, 3));
    EXPECT_EQ(px(el, et), kBlack);
    EXPECT_EQ(px(el + 3, et + 3), kBlack);
    if (mode == 2) {
      EXPECT_EQ(px(93, 200), toRgb565(gs.gridColour));  // the band is still flooded
    }
    if (mode == 1) {
      EXPECT_EQ(px(320, 47), kBlack);  // no glow
      EXPECT_EQ(px(320, 48), toRgb565(0xFF414141));
    }
  }
}

TEST_F(FieldDraw, StructureLooksUseTheHullShades) {
  campaignOnShip(2);
  for (int look = 2; look <= 4; ++look) setCell(gs.field, 20 + look, 24, Cell{CellState::Filled, look});
  g.settings.playfieldStyle = PlayfieldStyle::Transparent;
  presentField();
  const std::array<uint32_t, 3> shades = gs.prebuiltShades;
  for (int look = 2; look <= 4; ++look)
    EXPECT_EQ(px(static_cast<int>(cellLeft(gs, 20 + look)) + 4, static_cast<int>(cellTop(gs, 24)) + 4),
              toRgb565(shades[look - 2]));
}

TEST_F(FieldDraw, TheWholeFieldMovesWithTheViewOffset) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    if (mode == 1) {
      campaignOnShip(3);
    } else {
      classicInPlace();
    }
    presentField();
    const std::vector<uint16_t> still = t.host.lastPage();
    gs.viewOffsetX = -13;
    gs.viewOffsetY = 21;
    presentField();
    const std::vector<uint16_t>& moved = t.host.lastPage();
    int compared = 0, differing = 0;
    for (int y = 30; y < 440; ++y)
      for (int x = 20; x < 600; ++x) {
        ++compared;
        if (moved[static_cast<size_t>(y - 21) * 640 + x + 13] != still[static_cast<size_t>(y) * 640 + x])
          ++differing;
      }
    EXPECT_EQ(differing, 0) << "of " << compared;
  }
}

TEST_F(FieldDraw, BombCellsAtFractionalRowsRound) {
  campaignOnShip(1);
  g.blockImages[17] = solidImage(3, 3, 0xFF00FF00);
  for (int i = 1; i <= 6; ++i) gs.bombCells[i].state = BombCellState::Spent;
  gs.bombCells[2] = BombCell{25, 3.5f, BombCellState::Live};   // top 40 + 31.5 = 71.5 -> 72
  gs.bombCells[3] = BombCell{26, 3.0f, BombCellState::Spent};  // spent: not drawn
  beginFrame(g);
  clearPage(workImage(g));
  drawBombPiece(g);
  endFrame(g);
  const int left = static_cast<int>(cellLeft(gs, 25));
  EXPECT_EQ(px(left, 72), toRgb565(0xFF00FF00));
  EXPECT_EQ(px(left, 71), kBlack);
  EXPECT_EQ(px(left + 9, 67), kBlack);
}

}  // namespace
}  // namespace play
