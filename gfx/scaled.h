// Drawing an Image centred on a point, scaled along x and y and turned.
#pragma once
#include <cstdint>
#include "gfx/image.h"

// Decides each written pixel from the widened source and destination colours.
using PixelCombine = uint32_t (*)(uint32_t source, uint32_t destination, int32_t param);

// Returns the destination where the source is the mask colour, else the source.
uint32_t skipMaskPixel(uint32_t source, uint32_t destination, int32_t param);

// target or source null: nothing is drawn. See the texture-stepping rules in scaled.cpp.
void drawScaledRotated(Image* target, int32_t cx, int32_t cy, const Image* source, float sx, float sy, float angle,
                       bool transparent, PixelCombine combine, int32_t param);
