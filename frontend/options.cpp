/*
 * Runs the options screen and holds the settings' defaults and the volume scale. Each frame draws
 * the current settings, moves cursor and arrow, lets Enter act on the row or Esc leave, then
 * advances the slide. Changes go straight into g.settings, so leaving has nothing to confirm or
 * undo. menuCursor and keysReleased are shared with the main menu, which restores its own cursor
 * on return.
 */
#include "frontend/options.h"

#include <algorithm>
#include <string>

#include "campaign/starfield.h"
#include "core/frame_clock.h"
#include "frontend/cursor_keys.h"
#include "frontend/screen_slide.h"
#include "gfx/draw.h"
#include "gfx/font.h"

int32_t sfxVolumeForLevel(int32_t level) {
  static const int32_t kVolumes[5] = {0, 63, 126, 190, 255};
  // A level outside 0 to 4 gives volume 0 instead of reading past the table.
  return (level >= 0 && level <= 4) ? kVolumes[level] : 0;
}

void setDefaultSettings(Game& g) {
  g.settings.screenMode = ScreenMode::Window;
  g.settings.playfieldStyle = PlayfieldStyle::Filled;
  g.settings.sfxLevel = 3;
  // sfxVolume stays as it is until the sound code or this screen first sets it.
}

namespace {

const char* const kLevelTexts[5] = {"0 %", "25 %", "50 %", "75 %", "100 %"};

void drawOptions(Game& g, int arrowOffset) {
  GameState& gs = g.gs;
  Image& page = workImage(g);
  clearPage(page);
  drawStarfield(g, 2);

  const Settings& s = g.settings;
  const std::string style = s.playfieldStyle == PlayfieldStyle::Filled ? "FILLED" : "TRANSPARENT";
  const std::string volume = (s.sfxLevel >= 0 && s.sfxLevel <= 4) ? kLevelTexts[s.sfxLevel] : "";
  const std::string full = s.screenMode == ScreenMode::FullScreen ? "YES" : "NO";

  const int vx = gs.viewOffsetX, vy = gs.viewOffsetY;
  putImage(page, 233 - vx, 128 - vy, g.labelImages[kOptionsHeading], PutMode::Transparent);
  const std::string rows[4] = {"PLAYFIELD: " + style, "SFX VOLUME: " + volume, "FULL SCREEN: " + full, "EXIT"};
  for (int r = 0; r < 4; ++r) drawText(page, 260 - vx, 190 + 10 * r - vy, rows[r], g.font, 2, 1);
  // With the cursor on row 2 the arrow rests at 180 + 20 = 200, the same y as rows[1] at 190 + 10.
  drawText(page, 230 - vx, 180 + arrowOffset - vy, "->>", g.font, 2, 1);
}

// The rows from the top; the cursor holds one of them.
constexpr int kStyleRow = 1, kVolumeRow = 2, kFullScreenRow = 3, kExitRow = 4;

void actOnRow(Game& g) {
  Settings& s = g.settings;
  switch (g.gs.menuCursor) {
    case kStyleRow:
      s.playfieldStyle =
          s.playfieldStyle == PlayfieldStyle::Filled ? PlayfieldStyle::Transparent : PlayfieldStyle::Filled;
      break;
    case kVolumeRow:
      // Steps up and wraps, 3 to 4 to 0; the volume is derived again at once so the two agree.
      s.sfxLevel = s.sfxLevel >= 4 ? 0 : s.sfxLevel + 1;
      s.sfxVolume = sfxVolumeForLevel(s.sfxLevel);
      break;
    case kFullScreenRow: switchScreenMode(g); break;
    case kExitRow: startSlideOut(g.gs); break;
    default: break;
  }
}

}  // namespace

void runOptions(Game& g) {
  GameState& gs = g.gs;
  gs.viewOffsetX = 640;
  gs.menuCursor = kStyleRow;
  int arrowOffset = 0;

  for (;;) {
    beginFrame(g, InputContext::Menu);
    if (g.quitRequested) return;
    drawOptions(g, arrowOffset);

    const bool down = g.host.keyHeld(Key::Down);
    const bool up = g.host.keyHeld(Key::Up);
    const bool enter = g.host.keyHeld(Key::Enter);
    stepCursorByKeys(g);
    gs.menuCursor = std::clamp(gs.menuCursor, kStyleRow, kExitRow);

    const int target = 10 * gs.menuCursor;
    // Steps of 2 meet every multiple of 10 exactly, so the arrow comes to rest without jittering;
    // a move of one row takes five frames.
    if (arrowOffset < target) {
      arrowOffset += 2;
    } else if (arrowOffset > target) {
      arrowOffset -= 2;
    }

    // Enter shares the latch with Up and Down, so holding it acts once and blocks the cursor
    // meanwhile.
    if (enter && gs.keysReleased && !gs.slidingIn) {
      gs.keysReleased = false;
      actOnRow(g);
    }
    // Esc leaves as EXIT does, from whichever row the cursor is on.
    if (g.host.keyHeld(Key::Esc) && !gs.slidingIn) startSlideOut(gs);

    if (slideAcross(gs)) return;

    endFrame(g);
    // Opens the latch only after a frame in which all three keys were read as up.
    if (!down && !up && !enter) gs.keysReleased = true;
  }
}
