#include "frontend/name_entry.h"

#include <array>
#include <string>

#include "campaign/playfield_draw.h"
#include "campaign/starfield.h"
#include "core/classic_panel.h"
#include "core/frame_clock.h"
#include "gfx/draw.h"
#include "gfx/font.h"

namespace {
// Pixels the cursor sits lower under a picked letter, so that it underlines the letter.
constexpr int kPickedCursorDrop = 2;
}  // namespace

void runNameEntry(Game& g, int row) {
  GameState& gs = g.gs;
  // Letters typed during the game must not reach the name.
  while (!g.host.typedKey().empty()) g.host.sleepMs(1, true);
  // Typed characters are wanted here only (the host may spare its text input elsewhere).
  g.host.setTextInput(true);

  std::array<std::string, 9> slots;  // 1..8, each empty or one capital letter
  int nextSlot = 1;
  int blink = 0;
  std::string name;

  for (;;) {
    beginFrame(g, InputContext::NameEntry);
    if (g.quitRequested) break;  // the row is still saved, under the name so far
    Image& page = workImage(g);
    clearPage(page);
    drawStarfield(g, 3);
    const bool classic = gs.gameMode == GameMode::Classic;
    if (classic) {
      drawPlayField(g);
      drawClassicPanel(g);
    }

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
    // Kept current: a display lost in the middle of a frame saves the row under it.
    g.enteredName = name;

    const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
    const bool enter = g.host.keyHeld(Key::Enter);
    const bool typedAny = nextSlot > 1;
    // A pad's letter stands where the next one goes, the cursor blinking just under it.
    const char picked = nextSlot <= 8 ? g.host.letterBeingPicked() : 0;
    const auto drawName = [&](int x, int y) {
      if (picked < 'A' || picked > 'Z') {
        drawText(page, x, y, name + glyph, g.font, 1, 1);
        return;
      }
      drawText(page, x, y, name + picked, g.font, 1, 1);
      int cursorX = x;
      for (unsigned char c : name) cursorX += g.font.advance[c - 32] + 1;  // the name's letters are A to Z
      drawText(page, cursorX, y + kPickedCursorDrop, glyph, g.font, 1, 1);
    };
    if (classic) {
      drawName(405 - vx, 60 + 15 * row - vy);
      drawText(page, 405 - vx, 400, "PLEASE INPUT YOUR NAME", g.font, 1, 1);
    } else {
      drawName(375 - vx, 220 - vy);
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
  g.host.setTextInput(false);
  g.enteredName = name;
}
