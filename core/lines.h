// The clear cycle: finding, flashing and removing full rows; conquest; scoring.
#pragma once
#include "core/game.h"

// True when no cell of columns 1..fieldWidth in the row is Empty or Conquered.
bool rowFull(const GameState& gs, int row);
// Phase FindLines: checks the four rows around the landed piece; each full row is scored
// and emptied at once. The phase becomes ClearFlash when one was found, else NextPiece.
void findFullLines(Game& g);
// Phase ClearFlash: one frame of the 50-frame flash over the found rows (sparks on the
// 49th); on the 50th the phase becomes RemoveRows.
void flashClearedRows(Game& g);
// Phase RemoveRows: above the target line the rows above a cleared row drop; at or below it
// the rows below rise and a conquered row enters. Takes the ship when the conquest reaches
// the line, else posts the clear's banner; then RecheckLines.
void removeClearedRows(Game& g);
// Phase RecheckLines: findFullLines over the whole field, for rows the removal made full.
void recheckFullLines(Game& g);
// Called every game frame: once linesThisLevel passes linesPerLevel the fall speeds up
// (never below 5 frames a step), and a classic game also rises a level with its colours.
void applySpeedUp(Game& g);
