// The one line of text shown beside the hull.
#pragma once
#include <string_view>
#include "core/game.h"

// A progress message, a battle cry or a quip shows this many frames.
constexpr int kBannerFrames = 100;
// A banner with more frames left than a progress message is held: a line message does not
// replace it. ALMOST THERE is posted for one frame more, so the line message of the same
// clear keeps off it.
constexpr int kHeldBannerFrames = kBannerFrames + 1;
// True while the banner showing is held against line messages.
inline bool bannerHeld(const Banner& b) { return b.framesLeft > kBannerFrames; }

// Shows text at (x, y) for that many frames, replacing any banner still showing.
void postBanner(Game& g, int x, int y, std::string_view text, int frames);
// Called by the campaign frame: draws the banner, following the view's x only, and counts
// its frames down.
void drawBanner(Game& g);
// Hides the banner at once (game and ship starts, a skipped introduction).
void clearBanner(Game& g);
