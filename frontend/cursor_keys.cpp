#include "frontend/cursor_keys.h"

void stepCursorByKeys(Game& g) {
  GameState& gs = g.gs;
  if (g.host.keyHeld(Key::Down) && gs.keysReleased == 1) {
    ++gs.menuCursor;
    gs.keysReleased = 0;
  }
  if (g.host.keyHeld(Key::Up) && gs.keysReleased == 1) {
    --gs.menuCursor;
    gs.keysReleased = 0;
  }
}
