// Game starts, the five ships, the classic colours and the cell geometry.
#pragma once
#include "core/game.h"

void startCampaign(Game& g);
void startClassicGame(Game& g);
void setUpClassicGame(Game& g);
void startShip(Game& g);
void setUpShip(Game& g, int ship);
void fillPlayField(Game& g);
// Sets the colours of classic level 1..11.
void setClassicLevelColours(GameState& gs, int level);

// Top-left of a cell's tile in field coordinates (before the view offset).
double cellLeft(const GameState& gs, int col);
double cellTop(const GameState& gs, double row);
// First and last column of the hull span of row r.
int hullSpanFirst(const GameState& gs, int row);
int hullSpanLast(const GameState& gs, int row);
