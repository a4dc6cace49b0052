// The programs' command line and replays played back: watched in the window
// (--replay FILE) or verified without one (--verify FILE).
#pragma once
#include <string>
#include <vector>
#include "core/game.h"
#include "frontend/replay_format.h"

// What playing a replay back came to.
struct ReplayOutcome {
  bool matched = false;   // every page hash, the length and the final score, lines and level
  uint32_t frames = 0;    // frames played
  uint32_t mismatch = 0;  // the first frame whose page differed, 0 when none did
  int32_t score = 0, lines = 0, level = 0;
};

// Plays replay through g, whose host is a PlaybackHost serving it: start-up (artwork, no
// window without one to show), the state put back, the game played to its last frame.
// why is set, and the outcome unmatched, when start-up fails or the state is damaged.
ReplayOutcome playReplay(Game& g, const Replay& replay, std::string& why);
// The verifier's line: the mode, the final score, lines and ships (or level), and whether
// every page matched.
std::string outcomeLine(const Replay& replay, const ReplayOutcome& outcome);

// What the program is to do and, for --verify, the line for standard output.
struct CommandResult {
  int status = 0;
  std::string line;
};
// The whole program for the desktop builds: no arguments plays the game (every game
// recorded), --replay FILE shows one and ends (0 when it played to its end or Esc ended
// it), --verify FILE plays one as fast as it can without a window or sound (0 when every
// page matched, 1 otherwise). Anything else, and a file that is not a replay, is one line
// through the host and status 1 (2 for a wrong command line).
CommandResult runCommandLine(Host& host, SoundDevice* sound, bool silent, const std::vector<std::string>& args);
