#include "campaign/decorations.h"

void drawShipPart(Game& g, int x, int y, int kind, uint32_t outline, uint32_t fill) { (void)g; (void)x; (void)y; (void)kind; (void)outline; (void)fill; }
void drawShipDecorations(Game& g) { (void)g; }
