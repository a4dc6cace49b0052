// Game starts, the five ships, the classic colours and the cell geometry.
#pragma once
#include "core/game.h"

// A new invasion, chosen on the menu: campaign layout, score 0, ship 1, the play screen
// below the view ready to slide up, particles cleared, then startShip.
void startCampaign(Game& g);
// A new classic game, from the menu or play-again: the resets of a new game (score, lines,
// game over, phase, particles), then setUpClassicGame.
void startClassicGame(Game& g);
// The classic field itself, without startClassicGame's resets: the classic score table,
// layout, level-1 colours and speed, the first and next piece, the emptied well, and the
// screen set to slide in from the right.
void setUpClassicGame(Game& g);
// Brings in the ship of the current level (from startCampaign and after a ship is taken):
// the ship's counts cleared, its introduction (the long dialogue on ship 1), the first
// square above the gate and the next piece, then setUpShip and fillPlayField.
void startShip(Game& g);
// Copies row ship 1..5 of the hull table into the layout, speed and colours; only the
// table, no pieces and no field (startShip does those). Other numbers change nothing.
void setUpShip(Game& g, int ship);
// Rebuilds the whole field for the mode: all Solid, then the classic 10 by 20 empty well,
// or the campaign hull with its pre-built rows, random gaps and entry gate.
void fillPlayField(Game& g);
// Sets the colours of classic level 1..11.
void setClassicLevelColours(GameState& gs, int level);

// Top-left of a cell's tile in field coordinates (before the view offset).
double cellLeft(const GameState& gs, int col);
double cellTop(const GameState& gs, double row);
// Eight sparks from the middle of a cell's tile (a lost piece's cells, the piece that
// waited when a ship was taken), three draws each.
void cellSparks(Game& g, int col, float row);
// The hull's width in row r; 0 outside rows 1..100.
int hullWidth(const GameState& gs, int row);
// First and last column of the hull span of row r.
int hullSpanFirst(const GameState& gs, int row);
int hullSpanLast(const GameState& gs, int row);
