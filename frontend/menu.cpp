#include "frontend/menu.h"

#include <array>

#include "campaign/starfield.h"
#include "core/field.h"
#include "core/frame_clock.h"
#include "core/numbers.h"
#include "frontend/controls_screen.h"
#include "frontend/cursor_keys.h"
#include "frontend/high_scores.h"
#include "frontend/options.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/scaled.h"

namespace {

// Item 5 has no constant of its own and falls to the default case, which quits.
constexpr int kItems = 5;
// The items from the top; the cursor holds one of them.
constexpr int kNewGameItem = 1, kClassicItem = 2, kOptionsItem = 3, kHighScoresItem = 4;
constexpr const char* kVersionLine = "VER.0.9 - K.W. NOV 07";

using Zooms = std::array<float, kItems + 1>;  // 1..5

void showAfresh(Game& g, Zooms& zoom) {
  g.gs.viewOffsetX = 640;
  g.gs.viewOffsetY = 0;
  g.gs.slidingIn = false;
  // Up or Down still held from the screen before (a soft drop through the game-over
  // count) must be released once before it moves the cursor.
  g.gs.keysReleased = false;
  zoom.fill(1.0f);
}

void drawMenu(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  clearPage(page);
  drawStarfield(g, 2);
  const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
  putImage(page, 105 - vx, 61 - vy, g.labelImages[kTitleLabel], PutMode::Transparent);
  putOpaqueRuns(page, -40 - vx, 50 - vy, g.backdropRuns);
  drawText(page, 490 - vx, 471 - vy, kVersionLine, g.font, 1, 1);
}

void readCursorKeys(Game& g) {
  GameState& gs = g.gs;
  stepCursorByKeys(g);
  // Wraps round: Up from 1 gives 0 and so 5, Down from 5 gives 6 and so 1.
  if (gs.menuCursor < 1) gs.menuCursor = kItems;
  if (gs.menuCursor > kItems) gs.menuCursor = 1;
  if (!g.host.keyHeld(Key::Down) && !g.host.keyHeld(Key::Up)) gs.keysReleased = true;
}

void stepZooms(Game& g, Zooms& zoom) {
  const int sel = g.gs.menuCursor;
  for (int i = 1; i <= kItems; ++i) {
    if (i != sel && zoom[i] > 1.0f) zoom[i] = static_cast<float>(static_cast<double>(zoom[i]) - 0.08);
  }
  // Growth stops at the first value not below 2: thirteen steps from 1.0, the last taking 1.96 to
  // 2.04.
  if (sel >= 1 && sel <= kItems && zoom[sel] < 2.0f) {
    zoom[sel] = static_cast<float>(static_cast<double>(zoom[sel]) + 0.08);
  }
}

void drawItems(Game& g, const Zooms& zoom) {
  const int vx = g.gs.viewOffsetX, vy = g.gs.viewOffsetY;
  for (int i = 1; i <= kItems; ++i) {
    // The x position moves right with the zoom: 463 at 1.0, and 559.72 rounded to 560 at 2.04.
    const int cx = roundHalfEven(93.0 * zoom[i] + 370.0);
    drawScaledRotated(&workImage(g), cx - vx, 181 + 20 * i - vy, &g.labelImages[kFirstMenuLabel + i - 1], zoom[i],
                      zoom[i], 0.0f, false, skipMaskPixel, 0);
  }
}

}  // namespace

void runMainMenu(Game& g) {
  GameState& gs = g.gs;
  gs.menuCursor = gs.gameMode == GameMode::Classic ? kClassicItem : kNewGameItem;
  Zooms zoom{};
  showAfresh(g, zoom);

  for (;;) {
    beginFrame(g, InputContext::Menu);
    if (g.quitRequested) return;
    // F1 (the pad's Back) opens the controls over the menu standing still; this frame is
    // never shown, and the menu goes on where it was.
    if (g.host.keyHeld(Key::F1) && !gs.slidingIn && gs.viewOffsetX == 0) {
      runControlsScreen(g);
      if (g.quitRequested) return;
      continue;
    }
    drawMenu(g);
    readCursorKeys(g);
    stepZooms(g, zoom);
    drawItems(g, zoom);

    if (g.host.keyHeld(Key::Enter) && !gs.slidingIn && gs.viewOffsetX == 0) gs.slidingIn = true;
    if (gs.slidingIn) gs.viewOffsetX -= 20;
    if (gs.viewOffsetX > 0) gs.viewOffsetX -= 20;

    if (gs.slidingIn && gs.viewOffsetX < -660) {
      // The item acts at once; this frame is never shown.
      switch (gs.menuCursor) {
        case kNewGameItem: startCampaign(g); return;
        case kClassicItem: startClassicGame(g); return;
        case kOptionsItem:
        case kHighScoresItem: {
          const int item = gs.menuCursor;
          gs.viewOffsetX = 0;
          gs.viewOffsetY = 0;
          gs.slidingIn = true;
          if (item == kOptionsItem) {
            runOptions(g);
          } else {
            runHighScores(g);
          }
          if (g.quitRequested) return;
          gs.slidingIn = false;
          gs.menuCursor = item;
          showAfresh(g, zoom);
          continue;
        }
        default:
          g.quitProgram = true;  // the main loop releases the Images and ends with status 0
          return;
      }
    }
    endFrame(g);
  }
}
