#include "campaign/preview.h"

void drawNextPiece(Game& g) { (void)g; }
void layOutNextPiece(Game& g) { (void)g; }
void layOutNextBomb(Game& g) { (void)g; }
