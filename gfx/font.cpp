#include "gfx/font.h"

void loadFont(BitmapFont&, const Image&) {}
void drawText(Image&, int32_t, int32_t, std::string_view, const BitmapFont&, int32_t, int32_t) {}
