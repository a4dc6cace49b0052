/*
 * Steps the cursor without bounds; callers wrap or clamp it and set keysReleased again.
 */
#include "frontend/cursor_keys.h"

void stepCursorByKeys(Game& g) {
  GameState& gs = g.gs;
  if (g.host.keyHeld(Key::Down) && gs.keysReleased) {
    ++gs.menuCursor;
    gs.keysReleased = false;
  }
  if (g.host.keyHeld(Key::Up) && gs.keysReleased) {
    --gs.menuCursor;
    gs.keysReleased = false;
  }
}
