#include "campaign/starfield.h"

void initStarfield(Game& g) { (void)g; }
void drawStarfield(Game& g, int drift) { (void)g; (void)drift; }
