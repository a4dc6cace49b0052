#include "core/lines.h"
bool rowFull(const GameState&, int) { return false; }
void findFullLines(Game&) {}
void flashClearedRows(Game&) {}
void removeClearedRows(Game&) {}
void recheckFullLines(Game&) {}
void applySpeedUp(Game&) {}
