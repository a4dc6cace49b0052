// Particles (sparks, puffs) and flashes.
#pragma once
#include "core/game.h"

// Empties the 100 particle slots (game starts).
void clearParticles(Game& g);
// Empties the 50 flash slots (game starts).
void clearFlashes(Game& g);
// Starts a particle in the lowest free slot: a spark takes three draws (drift, lift,
// colour), a puff none. A full pool drops it silently.
void spawnParticle(Game& g, float x, float y, ParticleKind kind, int life);
// Once per frame: moves and draws every live particle at the view offset, sparks as
// pixels, puffs as shrinking discs; each ends at the end of its life or above y 5.
void updateParticles(Game& g);
// Starts a flash in the lowest free of 50 slots and plays the zap; a full pool drops it
// without a sound.
void spawnFlash(Game& g, float x, float y, FlashKind kind, int life);
// Once per frame: draws every live flash at the view offset and counts its life down, so
// a flash of life L shows on L + 1 frames.
void drawFlashes(Game& g);
