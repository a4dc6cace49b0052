#include "campaign/banner.h"

#include "core/numbers.h"
#include "gfx/font.h"

void postBanner(Game& g, int x, int y, std::string_view text, int frames) {
  Banner& b = g.banner;
  b.active = true;
  b.framesLeft = frames;
  b.x = static_cast<float>(x);
  b.y = static_cast<float>(y);
  b.text = std::string(text);
}

// Follows the horizontal view offset only, so a message stays put while a ship sinks away.
void drawBanner(Game& g) {
  Banner& b = g.banner;
  if (!b.active) return;
  drawText(workImage(g), roundHalfAway(double(b.x) - g.gs.viewOffsetX), roundHalfAway(b.y), b.text, g.font, 1, 1);
  b.framesLeft -= 1;
  if (b.framesLeft <= 0) b.active = false;
}

void clearBanner(Game& g) { g.banner.active = false; }
