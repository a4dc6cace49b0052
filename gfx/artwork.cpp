#include "gfx/artwork.h"
#include "core/game.h"

void loadSheet(Game&) {}
void buildArtwork(Game&) {}
void recolourImage(Image&, uint32_t, int, int, int32_t) {}
void panelGradient(Image&, int, int, int32_t) {}
void headingShade(Image&, int, int, int32_t) {}
void blockGradient(Image&, int, int, int, int32_t) {}
