/*
 * Keeps a pool of stars that is never emptied: each call draws and moves them, and one that leaves
 * at the top or left gets a new place, look and speed. Positions are page pixels without the view
 * offset, so the stars do not shift with the view.
 */
#include "campaign/starfield.h"

#include "gfx/draw.h"
#include "gfx/image.h"

namespace {

// A new look and speed: two draws, kind first.
void newLook(Game& g, Star& s) {
  s.kind = randomInt(g, 6);
  s.speed = static_cast<float>(randomInt(g, 20) / 10.0);
}

constexpr uint32_t kDots[5] = {0, 0xFFFFFFFF, 0xFFCDCDCD, 0xFF646464, 0xFF969696};

void drawStar(Image& page, const Star& s) {
  const double x = s.x, y = s.y;
  if (s.kind >= 1 && s.kind <= 4) {
    setPixel(page, x, y, kDots[s.kind]);
  } else if (s.kind == 5 || s.kind == 6) {
    const uint32_t arms = s.kind == 5 ? 0xFF5A5A5A : 0xFF323232;
    const uint32_t centre = s.kind == 5 ? 0xFFFAFAFA : 0xFFAAAAAA;
    drawLine(page, x - 1, y, x + 1, y, arms, LineMode::Line);
    drawLine(page, x, y - 1, x, y + 1, arms, LineMode::Line);
    // The centre goes on last, since both arms cross it.
    setPixel(page, x, y, centre);
  }
}

}  // namespace

void initStarfield(Game& g) {
  for (size_t i = 1; i < g.stars.size(); ++i) {
    Star& s = g.stars[i];
    s.x = static_cast<float>(randomInt(g, 640));
    s.y = static_cast<float>(randomInt(g, 480));
    newLook(g, s);
  }
}

// Each star is drawn before it moves, so a renewed star first shows on the next call.
void drawStarfield(Game& g, int drift) {
  Image& page = workImage(g);
  for (size_t i = 1; i < g.stars.size(); ++i) {
    Star& s = g.stars[i];
    drawStar(page, s);
    if (drift == 3) s.y = s.y - s.speed;
    if (drift == 2) s.x = s.x - s.speed;
    if (s.y < 5.0f) {
      s.x = static_cast<float>(randomInt(g, 640));
      // The new row lies beyond 484, below the 480 rows used at the start, so the star rises into
      // view instead of popping up.
      s.y = static_cast<float>(randomInt(g, 20) + 484);
      newLook(g, s);
    }
    if (s.x < 5.0f) {
      s.x = static_cast<float>(randomInt(g, 40) + 641);
      s.y = static_cast<float>(randomInt(g, 480));
      newLook(g, s);
    }
  }
}
