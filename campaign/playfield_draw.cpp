#include "campaign/playfield_draw.h"

void drawPlayField(Game& g) { (void)g; }
void drawBombPiece(Game& g) { (void)g; }
