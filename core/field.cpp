#include "core/field.h"
void startCampaign(Game&) {}
void startClassicGame(Game&) {}
void setUpClassicGame(Game&) {}
void startShip(Game&) {}
void setUpShip(Game&, int) {}
void fillPlayField(Game&) {}
void setClassicLevelColours(GameState&, int) {}
double cellLeft(const GameState& gs, int col) { return gs.fieldCentreX + (col - 1 - gs.fieldWidth / 2.0) * (gs.cellSize + 1); }
double cellTop(const GameState& gs, double row) { return gs.fieldTopY + row * (gs.cellSize + 1); }
int hullSpanFirst(const GameState&, int) { return 1; }
int hullSpanLast(const GameState& gs, int) { return gs.fieldWidth; }
