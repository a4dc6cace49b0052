#include "campaign/banner.h"

void postBanner(Game& g, int x, int y, std::string_view text, int frames) { (void)g; (void)x; (void)y; (void)text; (void)frames; }
void drawBanner(Game& g) { (void)g; }
void clearBanner(Game& g) { (void)g; }
