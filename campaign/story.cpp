/*
 * Plays the scripted scenes around a game, driven by countdown and ending timers kept in the game
 * state. Texts go out as banners when a timer equals a table entry, so each timer value must be
 * met on exactly one frame for its line to appear once. The entry scene also moves the real
 * falling piece, so its last frame has to leave that piece where normal control takes over.
 */
#include "campaign/story.h"

#include "campaign/banner.h"
#include "campaign/effects.h"
#include "core/field.h"
#include "core/pieces.h"
#include "frontend/sound_effects.h"
#include "gfx/draw.h"

namespace {

// The timer is the exact value that triggers the line; x and y place the banner and frames is how
// long it is posted for.
struct Line {
  int timer;
  const char* text;
  int x, y, frames;
};

// The opening dialogue of the first ship, by introTimer.
constexpr Line kDialogue[] = {
    {1100, "OH, HI!", 480, 230, 150},
    {950, "YOU DON'T KNOW ME, BUT", 425, 230, 150},
    {800, "I'M LORD OF SPACE SQUIDS.", 417, 230, 150},
    {650, "WE STEAL SPACE SHIPS", 430, 230, 150},
    {500, "BECUASE...", 475, 230, 150},
    {350, "BECAUSE WE ARE EVIL!", 435, 230, 150},
    {220, "UH, JUST WORK WITH ME.", 425, 230, 90},
};

// The farewell after the fifth ship, by endingTimer.
constexpr Line kFarewell[] = {
    {50, "THAT WOULD BE IT.", 440, 225, 100},
    {250, "THANKS.", 480, 225, 100},
    {490, "NIPPY HERE IN SPACE, EH?", 420, 225, 100},
    {670, "WELL, I'M OFF. BYE!", 440, 225, 130},
};

struct Choice {
  const char* text;
  int x;
};
// Each x goes with its own text, so a changed text needs its x looked at too.
constexpr Choice kBattleCries[] = {{"PENETRATE!", 470}, {" INVADE!", 472}, {"INFILTRATE!", 467}};
constexpr Choice kQuips[] = {
    {"AARGH! STUPID SQUIDS!", 438}, {"THERE GOES MY MASTERPLAN.", 418}, {"I BLAME YOU.", 461}};

constexpr uint32_t kCableColour = 0xFFFFFF16;

// The first piece is lowered on a cable through the gate during the last kCableFrames frames.
void entryAnimation(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  PieceCell& pivot = gs.pieceCells[1];
  // Only the pivot is moved; the layout below brings the other cells along, and the cable ends are
  // read after it so that they follow the piece.
  if (pivot.row < -1.0f) pivot.row = static_cast<float>(double(pivot.row) + 0.024);
  layOutPiece(g);

  const double ox = gs.viewOffsetX, oy = gs.viewOffsetY;
  const PieceCell c3 = gs.pieceCells[3], c4 = gs.pieceCells[4];
  const double l3 = cellLeft(gs, c3.col) - ox, t3 = cellTop(gs, c3.row) - oy;
  const double l4 = cellLeft(gs, c4.col) - ox, t4 = cellTop(gs, c4.row) - oy;
  const double gateY = gs.fieldTopY + gs.cellSize;
  const double p = gs.cellSize + 1;
  drawLine(page, l3 + 4, t3 + 9, l3 + 9, t3 + 12, kCableColour, LineMode::Line);
  drawLine(page, l4, t4 + 12, l4 + 4, t4 + 9, kCableColour, LineMode::Line);
  // gateY is a field coordinate, so the offset comes off here, while the sparks below take it
  // unshifted because their drawing subtracts it.
  drawLine(page, l4, t4 + 12, l4, gateY - oy, kCableColour, LineMode::Line);

  drawLine(page, gs.fieldCentreX - 2 * p - ox, gateY - oy, gs.fieldCentreX + 2 * p - ox, gateY - oy, gs.edgeColour,
           LineMode::Line);

  if (gs.introTimer < 80 && gs.effectTick == 1)
    spawnParticle(g, static_cast<float>(cellLeft(gs, c4.col)), static_cast<float>(gateY), ParticleKind::Spark, 20);

  // On the last frame the pivot is set to exactly -1, wherever the small steps have left it, so
  // play starts from a whole row.
  if (gs.introTimer == 1) {
    playSoundEffect(g, SoundEffect::Zap);
    pivot.row = -1.0f;
    layOutPiece(g);  // the piece is drawn later this frame: all of it at its new place
    // The sparks start 2 pixels apart, from 2 to 40 pixels right of the gate's left end.
    for (int k = 1; k <= 20; ++k)
      spawnParticle(g, static_cast<float>(gs.fieldCentreX - 2 * p + 2 * k), static_cast<float>(gateY),
                    ParticleKind::Spark, 20);
  }
}

}  // namespace

void playIntroStep(Game& g) {
  GameState& gs = g.gs;
  for (const Line& l : kDialogue)
    if (gs.introTimer == l.timer) postBanner(g, l.x, l.y, l.text, l.frames);
  if (gs.introTimer == 70) {
    // The draw is 1 to 3, so one is taken off to index the table.
    const Choice& cry = kBattleCries[randomInt(g, 3) - 1];
    postBanner(g, cry.x, 230, cry.text, kBannerFrames);
  }
  if (gs.introTimer >= 1 && gs.introTimer <= kCableFrames) entryAnimation(g);
}

void playDefeat(Game& g) {
  GameState& gs = g.gs;
  const Choice& quip = kQuips[randomInt(g, 3) - 1];
  postBanner(g, quip.x, 230, quip.text, kBannerFrames);
  // Uses the piece's current cells, so their positions must be settled before the call.
  for (int i = 1; i <= kPieceCells; ++i) cellSparks(g, gs.pieceCells[i].col, gs.pieceCells[i].row);
}

void postFarewell(Game& g) {
  for (const Line& l : kFarewell)
    if (g.gs.endingTimer == l.timer) postBanner(g, l.x, l.y, l.text, l.frames);
}
