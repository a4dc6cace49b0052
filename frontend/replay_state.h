// What a game's first frame needs to be the same when it is played again: the game state,
// the settings, the score table the classic panel shows, the banner, the effects pools, the
// starfield, the generator and the pages' order. Their bytes inside a replay.
#pragma once
#include <string>
#include <string_view>
#include "core/game.h"

// The bytes of g's state now, as a replay keeps it (called as a game's play begins).
std::string saveGameState(const Game& g);
// Puts state back into g. False, with g left as it was, when the bytes are not a state
// this version wrote or hold a value no game can reach (an image slot, a piece or a
// table row out of range).
bool restoreGameState(Game& g, std::string_view state);
