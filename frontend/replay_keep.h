// Where replays are kept: replays/ in the score folder, the last game and the game behind
// each high-score row, each saved atomically as the tables are.
#pragma once
#include <string>
#include "core/game.h"

constexpr const char* kReplayFolder = "replays";
constexpr const char* kLastReplayFile = "replays/last.zxreplay";

// The replay file of row (1..n) of mode's table: replays/classic-01.zxreplay, campaign-1.
std::string rowReplayPath(GameMode mode, int row);
// Saves bytes as the last game's replay. A failure is one line; the game goes on.
void keepLastReplay(Game& g, const std::string& bytes);
// The game behind a new row: the replays of the rows from row down move down one with
// their rows, the last row's goes, and bytes become row's. A row with no replay has an
// empty file.
void keepRowReplay(Game& g, GameMode mode, int row, const std::string& bytes);
