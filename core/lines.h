// The clear cycle: finding, flashing and removing full rows; conquest; scoring.
#pragma once
#include "core/game.h"

bool rowFull(const GameState& gs, int row);
void findFullLines(Game& g);
void flashClearedRows(Game& g);
void removeClearedRows(Game& g);
void recheckFullLines(Game& g);
void applySpeedUp(Game& g);
