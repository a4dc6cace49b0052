/*
 * Makes the game's pictures from one small bitmap sheet instead of loading each from disk.
 * loadSheet reads the sheet into an 8-bit and a 16-bit image, and buildArtwork must come after it,
 * since it starts by copying the 16-bit one to the work page. Each step then draws on that shared
 * page, cuts the result into an image held by Game, and often feeds that image back in for
 * enlarging or shading. The steps leave their drawings on the page, so later ones clear what they
 * need first. Shading passes over pixels of the sheet's key colour, which cutSheet records.
 */
#include "gfx/artwork.h"

#include "core/game.h"
#include "core/numbers.h"
#include "gfx/bmp.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/scaled.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// Components must already lie in 0..255, as nothing masks them: a blue of 256 would set the lowest
// bit of green, and a negative value would fill the channels above it.
constexpr uint32_t argb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Visits the filter's rectangle and recolours every pixel that is not the key colour.
template <typename ColourAt>
void recolourWhere(Image& img, int rows, int columns, int32_t keyColour, ColourAt colourAt) {
  // The caller gives the area, which may be smaller than the image; pixels beyond it keep their
  // colours. The colour depends only on the position, so the shape survives and the same image can
  // be recoloured again.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (getPixel(img, x, y) == keyColour) continue;
      setPixel(img, x, y, colourAt(x, y));
    }
  }
}

// The seven tile colours, in the order of the style-1 slots 3..9 and style-2 slots 10..16.
constexpr uint32_t kTileColours[7] = {0xFFFF0000, 0xFF00FF00, 0xFF6464FF, 0xFF00FFFF,
                                      0xFFFFFF00, 0xFFF000F0, 0xFFFFAC00};

struct SheetCut {
  int x1, y1, x2, y2;
};

// The index is the slot in labelImages, so the order here matters and need not follow y. The text
// is drawn at y, and firstRow to lastRow are the page rows cut out for it.
struct LabelRow {
  const char* text;
  int y;
  int firstRow, lastRow;
};

constexpr LabelRow kLabels[kPausedLabel + 1] = {
    {"", 0, 0, 0},  // slots count from 1
    {"START NEW GAME", 10, 6, 21},
    {"PLAY CLASSIC TETRIS", 30, 24, 41},
    {"OPTIONS", 60, 54, 71},
    {"HIGH SCORES", 120, 114, 131},
    {"QUIT", 138, 132, 149},
    {"HELP", 90, 84, 101},
    {"G A M E  O V E R", 150, 145, 162},
    {"QUIT(Y/N)?", 180, 174, 191},
    {"Z E P H A L O X", 210, 204, 221},
    {"O P T I O N S", 240, 234, 251},
    {"HIGH SCORES", 280, 274, 291},
    {"T H E  E N D", 380, 374, 391},
    {"PAUSED", 320, 314, 331},
};

struct Crate {
  int x1, y1, x2, y2;
  uint32_t fill, edge;
};

constexpr Crate kCrates[5] = {
    {90, 126, 98, 134, 0xFFC8C8C8, 0xFFB4B4B4},   {99, 126, 107, 134, 0xFF8C8C8C, 0xFF787878},
    {108, 126, 116, 134, 0xFF646464, 0xFF505050}, {108, 135, 116, 143, 0xFF787878, 0xFF646464},
    {117, 135, 125, 143, 0xFFB4B4B4, 0xFFA0A0A0},
};

// Clears only from the top left corner to (x2, y2); anything beyond stays on the page. The mask
// colour counts as background in the later shading only where it equals the sheet's key colour.
void clearToMask(Image& page, int x2, int y2) { drawLine(page, 0, 0, x2, y2, kMaskArgb, LineMode::FilledBox); }

void drawEnlarged(Image& page, int cx, int cy, const Image& src, float sx, float sy, float angle) {
  drawScaledRotated(&page, cx, cy, &src, sx, sy, angle, false, skipMaskPixel, 0);
}

// Points are page coordinates: with a tile drawn at (8, 0), page point (12, 3) is the tile's pixel
// (4, 3).
void setPixels(Image& page, const int (*points)[2], int count, uint32_t colour) {
  for (int i = 0; i < count; ++i) setPixel(page, points[i][0], points[i][1], colour);
}

// The sheet on the page, the font, the key colour and the cut-outs every later build starts from.
void cutSheet(Game& g, Image& page) {
  putImage(page, 0, 0, g.sheetImage, PutMode::Copy);
  loadFont(g.font, page);
  // Must be read while the sheet is still on the page; the fills take it as their border and the
  // shadings as the colour to skip.
  g.sheetKeyColour = getPixel(page, 1, 1);
  struct Cut {
    Image* dst;
    SheetCut r;
  };
  const Cut cuts[] = {
      {&g.blockImages[kPlainTile], {8, 0, 15, 7}},          {&g.blockImages[kPlainTileStyleTwo], {8, 8, 15, 15}},
      {&g.blockImages[kBombTile], {112, 9, 120, 16}},       {&g.blockImages[kBlastTile], {75, 0, 82, 7}},
      {&g.blockImages[kFirstSpareCut], {34, 0, 45, 7}},     {&g.blockImages[kFirstSpareCut + 1], {34, 8, 45, 15}},
      {&g.blockImages[kFirstSpareCut + 2], {18, 0, 28, 7}}, {&g.blockImages[kFirstSpareCut + 3], {18, 8, 28, 15}},
      {&g.blockImages[kSquidLordTile], {47, 0, 64, 8}},     {&g.sidePanelImages[kLeftPanel], {24, 48, 39, 55}},
  };
  for (const Cut& c : cuts) grabImage(page, c.r.x1, c.r.y1, c.r.x2, c.r.y2, *c.dst);
}

// The style-1 tiles: the shape filled with each colour from its pixel (4, 1).
void buildStyleOneTiles(Game& g, Image& page) {
  static const int kLegs[10][2] = {{10, 5}, {9, 6},  {8, 7},  {11, 6}, {10, 7},
                                   {12, 6}, {13, 7}, {13, 5}, {14, 6}, {15, 7}};
  const uint32_t border = static_cast<uint32_t>(g.sheetKeyColour);
  putImage(page, 8, 0, g.blockImages[kPlainTile], PutMode::Copy);
  setPixel(page, 12, 3, kWhite);
  grabImage(page, 8, 0, 15, 7, g.blockImages[kPlainTile]);
  for (int c = 0; c < 7; ++c) {
    putImage(page, 8, 0, g.blockImages[kPlainTile], PutMode::Copy);
    setPixel(page, 12, 3, kWhite);
    // The fill stops only at the key colour, so parts of the shape cut off from the start point
    // are not reached; the points in kLegs are painted one by one.
    floodFill(page, 12, 1, kTileColours[c], border);
    setPixels(page, kLegs, 10, kTileColours[c]);
    grabImage(page, 8, 0, 15, 7, g.blockImages[kFirstColourTile + c]);
  }
}

// The style-2 tiles: the clawed shape in each colour.
void buildStyleTwoTiles(Game& g, Image& page) {
  static const int kClaws[6][2] = {{9, 5}, {8, 6}, {9, 7}, {14, 5}, {15, 6}, {14, 7}};
  const uint32_t border = static_cast<uint32_t>(g.sheetKeyColour);
  for (int c = 0; c < 7; ++c) {
    putImage(page, 8, 0, g.blockImages[kPlainTileStyleTwo], PutMode::Copy);
    floodFill(page, 12, 1, kTileColours[c], border);
    setPixels(page, kClaws, 6, kTileColours[c]);
    grabImage(page, 8, 0, 15, 7, g.blockImages[kFirstColourTile + kSecondStyle + c]);
  }
}

// The classic tiles: each campaign tile doubled and shaded.
void buildClassicTiles(Game& g, Image& page) {
  for (int i = 1; i <= kLastTile; ++i) {
    Image& tile = g.classicBlockImages[i];
    clearToMask(page, 400, 400);
    putImage(page, 8, 8, g.blockImages[i], PutMode::Copy);
    // The cut starts one pixel left of and above the tile, which gives it a margin of mask colour
    // before it is doubled. The slot holds this half-way picture until the second cut replaces it.
    grabImage(page, 7, 7, 17, 16, tile);
    clearToMask(page, 400, 400);
    drawEnlarged(page, 8, 8, tile, 2.0f, 2.0f, 0.0f);
    grabImage(page, 0, 0, 23, 16, tile);
    // Both styles share the shadings 3 to 9: slot 12 uses 12 - 7 = 5, the same as slot 5.
    blockGradient(tile, i < kFirstColourTile + kSecondStyle ? i : i - kSecondStyle, 17, 17, g.sheetKeyColour);
  }
}

// The thirteen text labels, copied glyph cells and all.
void buildLabels(Game& g, Image& page) {
  clearToMask(page, 400, 400);
  for (int i = 1; i <= kPausedLabel; ++i) drawText(page, 4, kLabels[i].y, kLabels[i].text, g.font, 1, 2);
  for (int i = 1; i <= kPausedLabel; ++i)
    grabImage(page, 0, kLabels[i].firstRow, 200, kLabels[i].lastRow, g.labelImages[i]);
}

// The menu backdrop: a piece on its cable over a stack of crates, enlarged and turned.
void buildBackdrop(Game& g, Image& page) {
  clearToMask(page, 640, 480);
  // Xor mixes the tile with the mask colour already on the page, so the clear before it affects
  // the resulting colours.
  putImage(page, 90, 90, g.blockImages[kFirstColourTile + 2], PutMode::Xor);
  putImage(page, 99, 90, g.blockImages[kFirstColourTile + 4], PutMode::Xor);
  putImage(page, 108, 90, g.blockImages[kFirstColourTile + 3], PutMode::Xor);
  putImage(page, 99, 99, g.blockImages[kFirstColourTile], PutMode::Xor);
  drawLine(page, 103, 111, 103, 115, kWhite, LineMode::FilledBox);
  drawLine(page, 103, 117, 103, 121, kWhite, LineMode::FilledBox);
  for (const Crate& c : kCrates) {
    drawLine(page, c.x1, c.y1, c.x2, c.y2, c.fill, LineMode::FilledBox);
    drawLine(page, c.x1, c.y1, c.x2, c.y2, c.edge, LineMode::Line);
    drawLine(page, c.x1, c.y1, c.x2, c.y2, c.edge, LineMode::Box);
  }
  grabImage(page, 0, 0, 200, 200, g.backdropImage);
  clearToMask(page, 640, 480);
  drawEnlarged(page, 130, 300, g.backdropImage, 6.0f, 6.0f, 4.71f);
  grabImage(page, 0, 0, 400, 400, g.backdropImage);
}

// The side panels from the strip: stretched, turned upright, shaded; the right
// one is the left one turned by half a turn.
void buildSidePanels(Game& g, Image& page) {
  clearToMask(page, 640, 480);
  drawEnlarged(page, 48, 211, g.sidePanelImages[kLeftPanel], 32.0f, 12.0f, 1.5707965f);
  grabImage(page, 1, 0, 200, 479, g.sidePanelImages[kLeftPanel]);
  panelGradient(g.sidePanelImages[kLeftPanel], 480, 199, g.sheetKeyColour);
  clearToMask(page, 640, 480);
  // Turned from the left panel after its shading, so the right one gets the same gradient mirrored
  // and must not be shaded again.
  drawEnlarged(page, 0, 240, g.sidePanelImages[kLeftPanel], 1.0f, 1.0f, 3.141593f);
  grabImage(page, 0, 0, 199, 479, g.sidePanelImages[kRightPanel]);
}

// The title: four times enlarged, then stamped grey, near-white and black so
// that black letters come out edged.
void buildTitle(Game& g, Image& page) {
  Image& title = g.labelImages[kTitleLabel];
  clearToMask(page, 640, 480);
  // The cut below is at a fixed place, so the view offsets at build time decide where the
  // lettering falls in it: an offset of 20 would move it 20 pixels to the left.
  drawEnlarged(page, 460 - g.gs.viewOffsetX, 80 - g.gs.viewOffsetY, title, 4.0f, 4.0f, 0.0f);
  grabImage(page, 77, 61, 497, 106, title);
  clearToMask(page, 640, 480);
  struct Stamp {
    uint32_t colour;
    int count;
    int at[5][2];
  };
  static const Stamp kStamps[3] = {
      {0xFFB4B4B4, 5, {{80, 61}, {77, 64}, {74, 61}, {77, 58}, {77, 61}}},
      {0xFFFAFAFA, 4, {{78, 61}, {77, 62}, {76, 61}, {77, 60}}},
      {0xFF000000, 1, {{77, 61}}},
  };
  // Later stamps cover earlier ones: grey reaches three pixels out, near-white one, and black lies
  // on top at the centre. Unused entries of at are zero, so count must bound the loop or stamps
  // would land at (0, 0).
  for (const Stamp& s : kStamps) {
    recolourImage(title, s.colour, 44, 419, g.sheetKeyColour);
    for (int i = 0; i < s.count; ++i) putImage(page, s.at[i][0], s.at[i][1], title, PutMode::Transparent);
  }
  grabImage(page, 77, 61, 497, 106, title);
}

// The two headings, doubled and shaded like brushed metal.
void buildHeadings(Game& g, Image& page) {
  for (int i : {kOptionsHeading, kHighScoresHeading}) {
    clearToMask(page, 640, 480);
    drawEnlarged(page, 300, 100, g.labelImages[i], 2.0f, 2.0f, 0.0f);
    grabImage(page, 105, 88, 292, 114, g.labelImages[i]);
    headingShade(g.labelImages[i], 23, 186, g.sheetKeyColour);
  }
}

}  // namespace

bool loadSheet(Game& g) {
  g.sheetImage = createImage(128, 64, 2);
  g.sheetImage8 = createImage(128, 64, 1);
  const std::string path = g.assetPrefix + "graphics/graphics.bmp";
  const bool read = loadBitmap(g.host.fileStore(), path, g.sheetImage8, g.palette);
  // Runs after the load because it uses the palette passed there, and runs even when the load
  // failed; only the result tells the caller.
  for (int y = 0; y < 64; ++y) convertRow(row8(g.sheetImage8, y), row16(g.sheetImage, y), 128, g.palette);
  return read;
}

// Run the steps as a whole: some replace their own input, so a second buildTitle alone would
// enlarge the finished title again, while a full run starts afresh from the sheet.
void buildArtwork(Game& g) {
  Image& page = workImage(g);
  // In this order: the tiles start from the cut-outs, the classic tiles and the backdrop
  // from the tiles, the title and headings from the labels.
  cutSheet(g, page);
  buildStyleOneTiles(g, page);
  buildStyleTwoTiles(g, page);
  buildClassicTiles(g, page);
  buildLabels(g, page);
  buildBackdrop(g, page);
  buildSidePanels(g, page);
  // The runs describe finished pictures, so they are taken after the last change to the backdrop
  // and panels.
  g.backdropRuns = opaqueRuns(g.backdropImage);
  for (int i : {kLeftPanel, kRightPanel}) g.sidePanelRuns[i] = opaqueRuns(g.sidePanelImages[i]);
  buildTitle(g, page);
  buildHeadings(g, page);
  clearPage(page);
}

void recolourImage(Image& img, uint32_t colour, int rows, int columns, int32_t keyColour) {
  recolourWhere(img, rows, columns, keyColour, [colour](int, int) { return colour; });
}

// Darkens from left to right: column 0 gives green 40 and blue 70, column 198 gives 12 and 20
// (20.5 rounds to even). Both reach 0 at column 280, so a wider area would go negative.
void panelGradient(Image& img, int rows, int columns, int32_t keyColour) {
  recolourWhere(img, rows, columns, keyColour,
                [](int x, int) { return argb(0, roundHalfEven(40.0 - x / 7.0), roundHalfEven(70.0 - x / 4.0)); });
}

// The grey falls to the middle, then jumps and rises: with 23 rows, row 11 is 178, row 12 is 224
// and row 22 is 244. More than 28 rows would pass 255.
void headingShade(Image& img, int rows, int columns, int32_t keyColour) {
  recolourWhere(img, rows, columns, keyColour, [rows](int, int y) {
    const int grey = y < rows / 2.0 ? 200 - 2 * y : 200 + 2 * y;
    return argb(grey, grey, grey);
  });
}

// Darkens along the diagonal from the top left. On a 17 by 17 area x + y ends at 32, where full is
// 127 and the red and green of scheme 5 are 4; from 34 on those two would be negative, so a larger
// area needs other factors.
void blockGradient(Image& img, int scheme, int rows, int columns, int32_t keyColour) {
  if (scheme < 1 || scheme > 9) return;  // no such shading: the tile keeps its colours
  recolourWhere(img, rows, columns, keyColour, [scheme](int x, int y) {
    const int s = x + y;
    const int full = 255 - 4 * s;
    switch (scheme) {
      case 1:
      case 2: return argb(full, full, full);
      case 3: return argb(full, 0, 0);
      case 4: return argb(0, full, 0);
      case 5: return argb(100 - 3 * s, 100 - 3 * s, full);
      case 6: return argb(0, full, full);
      case 7: return argb(full, full, 0);
      case 8: return argb(240 - 4 * s, 0, 240 - 4 * s);
      default: return argb(full, 172 - 4 * s, 0);
    }
  });
}
