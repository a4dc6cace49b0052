// The four effects: start-up and play.
#pragma once
#include "core/game.h"

// Start-up: starts the device and loads the four effect files; with no device, or one that
// cannot start, the game stays silent, and a file that fails silences only its effect.
void soundStartUp(Game& g);
// Plays the effect, then sets the device volume from sfxLevel (so a change on the options
// screen is heard from the next effect on); nothing reaches the device at 0 % or without sound.
void playSoundEffect(Game& g, SoundEffect effect);
