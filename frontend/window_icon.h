// The program's icon, drawn from the game's own artwork: the squid lord above a T piece
// on a dark plate. The desktop icons of an install and the window's own icon are this
// one picture.
#pragma once
#include <cstdint>
#include <vector>

struct Game;

// The icon's design size in pixels (it is square).
constexpr int kIconSize = 32;

// The icon enlarged by whole pixels (scale >= 1), kIconSize * scale square, row by row as
// 0xAARRGGBB with the plate's cut corners transparent. Needs the built artwork; draws on
// the work page and leaves it cleared.
std::vector<uint32_t> drawIcon(Game& g, int scale);
