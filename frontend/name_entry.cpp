#include "frontend/name_entry.h"

#include <array>
#include <string>

#include "campaign/playfield_draw.h"
#include "campaign/starfield.h"
#include "core/frame_clock.h"
#include "gfx/draw.h"
#include "gfx/font.h"

namespace {

// The classic play screen's side panel: the table of best scores and the game's numbers.
void drawClassicPanel(Game& g) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
  drawPlayField(g);
  drawText(page, 385 - vx, 40 - vy, "H I G H  S C O R E S", g.font, 1, 1);
  for (int k = 1; k <= 10; ++k) drawText(page, 405 - vx, 60 + 15 * k - vy, g.scoreTable[k], g.font, 1, 1);
  for (int k = 11; k <= 20; ++k) drawText(page, 475 - vx, 60 + 15 * (k - 10) - vy, g.scoreTable[k], g.font, 1, 1);
  drawText(page, 405 - vx, 280 - vy, "SCORE: " + std::to_string(gs.score), g.font, 1, 1);
  drawText(page, 405 - vx, 300 - vy, "LINES CLEARED:" + std::to_string(gs.linesTotal), g.font, 1, 1);
  drawText(page, 405 - vx, 320 - vy, "LEVEL:" + std::to_string(gs.level), g.font, 1, 1);
  drawText(page, 145 - vx, 12 - vy, "NEXT PIECE:", g.font, 1, 1);
}

}  // namespace

void runNameEntry(Game& g, int row) {
  GameState& gs = g.gs;
  // Letters typed during the game must not reach the name.
  while (!g.host.typedKey().empty()) g.host.sleepMs(1, true);

  std::array<std::string, 9> slots;  // 1..8, each empty or one capital letter
  int nextSlot = 1;
  int blink = 0;
  std::string name;

  for (;;) {
    beginFrame(g);
    if (g.quitRequested) return;
    Image& page = workImage(g);
    drawLine(page, 0, 0, 639, 479, 0xFF000000, LineMode::FilledBox);
    drawStarfield(g, 3);
    const bool classic = gs.gameMode == GameMode::Classic;
    if (classic) drawClassicPanel(g);

    blink = blink % 16 + 1;
    const char* glyph = blink >= 9 ? "_" : " ";

    const std::string key = g.host.typedKey();
    if (!key.empty()) {
      const unsigned char c = static_cast<unsigned char>(key[0]);
      const unsigned char upper = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
      if (upper >= 'A' && upper <= 'Z' && nextSlot <= 8) {
        slots[nextSlot] = std::string(1, static_cast<char>(upper));
        ++nextSlot;
      }
      if (c == 8 && nextSlot > 1) {
        --nextSlot;
        slots[nextSlot].clear();
      }
    }

    name.clear();
    for (int i = 1; i <= 8; ++i) name += slots[i];

    const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
    const bool enter = g.host.keyHeld(Key::Enter);
    const bool typedAny = nextSlot > 1;
    if (classic) {
      drawText(page, 405 - vx, 60 + 15 * row - vy, name + glyph, g.font, 1, 1);
      drawText(page, 405 - vx, 400, "PLEASE INPUT YOUR NAME", g.font, 1, 1);
    } else {
      drawText(page, 375 - vx, 220 - vy, name + glyph, g.font, 1, 1);
      drawText(page, 205 - vx, 220 - vy, "PLEASE INPUT YOUR NAME:", g.font, 1, 1);
      if (gs.slidingIn) gs.viewOffsetX -= 20;
      // Enter before the first letter would slide the prompt away and leave the player
      // guessing what the stars are waiting for: it waits for a letter, as in the classic game.
      if (!gs.slidingIn && enter && typedAny) gs.slidingIn = true;
    }
    endFrame(g);

    const bool done = classic ? (enter && typedAny) : (typedAny && gs.slidingIn && gs.viewOffsetX < -660);
    if (done) break;
  }
  g.enteredName = name;
}
