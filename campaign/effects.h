// Particles (sparks, puffs) and flashes.
#pragma once
#include "core/game.h"

void clearParticles(Game& g);
void spawnParticle(Game& g, float x, float y, ParticleKind kind, int life);
void updateParticles(Game& g);
void spawnFlash(Game& g, float x, float y, FlashKind kind, int life);
void drawFlashes(Game& g);
