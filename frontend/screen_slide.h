// The slide of the options and high-score screens: in from the left (viewOffsetX from
// 640 down to 0 with slidingIn set; pages draw at x - viewOffsetX), out to the right once
// startSlideOut is called.
#pragma once
#include "core/game.h"

// One frame of the slide; true once the screen has passed the right edge, a frame that
// is never shown.
inline bool slideAcross(GameState& gs) {
  if (gs.viewOffsetX > 0 && gs.slidingIn) {
    gs.viewOffsetX -= 20;
    if (gs.viewOffsetX <= 0) {
      gs.viewOffsetX = 0;
      gs.slidingIn = false;
    }
  }
  if (gs.slidingIn && gs.viewOffsetX < 0) gs.viewOffsetX -= 20;
  return gs.slidingIn && gs.viewOffsetX < -640;
}

// The screen leaves: from just right of its place it slides on out.
inline void startSlideOut(GameState& gs) {
  gs.slidingIn = true;
  gs.viewOffsetX = -1;
}
