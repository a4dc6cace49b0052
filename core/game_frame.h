// One game, frame by frame, from its first frame to game over or quit.
#pragma once
#include "core/game.h"

// Plays the game the menu (or play-again) set up until it is lost and recorded, left with
// Esc and Y at the quit question, or the window closes. P or Pause (or a lost focus)
// pauses play until P, Pause or Enter; the quit question and the pause hold one still
// picture. Called by the main loop.
void runGame(Game& g);
// The play of runGame without what follows it: true when the game is decided (lost, or
// Esc in the ending) and its score is to be recorded, false when it was left or the
// window closed. Replays play games through it.
bool playUntilDecided(Game& g);
// One frame of play, called by runGame: counters, background, texts and field, the
// falling piece and the preview, effects, the ship taken and the next one, the ending,
// the game-over countdown, the play phases and the slide. Returns true when the loop's
// exit test holds (Esc or the end of the game-over countdown).
bool gameFrame(Game& g);
// Advances the five frame counters by one, at the start of every game frame.
void advanceCounters(GameState& gs);
// Runs the play phases, tested one after another, so one frame can take a landed piece's
// line check and first flash, or the removal, the recheck and the next piece, together.
void playPhases(Game& g);
