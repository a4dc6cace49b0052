// Reading the sprite sheet and building every tile, label, backdrop and panel from it.
#pragma once
#include <cstdint>
#include "gfx/image.h"

struct Game;

// Reads graphics/graphics.bmp (below g.assetPrefix) into the sheet Images. A missing or
// bad file leaves the sheet black and returns false; the caller says so.
bool loadSheet(Game& g);
// Fills the Image slots and the font; uses the work page as scratch and leaves it cleared.
void buildArtwork(Game& g);

// The four filters: visit rows 0..rows-1, columns 0..columns-1, leave keyColour pixels alone.
void recolourImage(Image& img, uint32_t argb, int rows, int columns, int32_t keyColour);
void panelGradient(Image& img, int rows, int columns, int32_t keyColour);
void headingShade(Image& img, int rows, int columns, int32_t keyColour);
void blockGradient(Image& img, int scheme, int rows, int columns, int32_t keyColour);
